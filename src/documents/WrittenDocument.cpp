/*
 * Builds the operator's messages around an exported file, each showing the path with native
 * separators, and opens files and folders through the replaceable DocumentOpener.
 */
#include "documents/WrittenDocument.h"

#include "documents/DocumentOpener.h"

#include <QDir>
#include <QFileInfo>

namespace WrittenDocument {

QString writeFailure(const QString &path, const QString &why)
{
    return QStringLiteral("导出失败：%1\n%2").arg(QDir::toNativeSeparators(path), why);
}

QString open(const QString &path)
{
    if (DocumentOpener::instance().open(path))
        return {};
    return QStringLiteral("文件已导出，但没有程序能打开它：%1\n请用电子表格程序打开该文件。")
        .arg(QDir::toNativeSeparators(path));
}

QString exportedText(const QString &path)
{
    return QStringLiteral("已导出到文件：%1").arg(QDir::toNativeSeparators(path));
}

QString openFolder(const QString &path)
{
    // The folder is the file's absolute directory, so a relative path still opens where the file
    // lies.
    const QString folder = QFileInfo(path).absolutePath();
    if (DocumentOpener::instance().open(folder))
        return {};
    return QStringLiteral("无法打开文件夹：%1").arg(QDir::toNativeSeparators(folder));
}

} // namespace WrittenDocument

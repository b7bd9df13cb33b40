#include "documents/WrittenDocument.h"

#include "documents/DocumentOpener.h"

#include <QDir>

namespace WrittenDocument {

QString writeFailure(const QString &path, const QString &why)
{
    return QStringLiteral("导出失败：%1\n%2").arg(QDir::toNativeSeparators(path), why);
}

QString open(const QString &path)
{
    if (DocumentOpener::instance().open(path))
        return {};
    return QStringLiteral("文件已导出，但没有程序能打开它：%1\n请用电子表格程序打开该文件。").arg(QDir::toNativeSeparators(path));
}

} // namespace WrittenDocument

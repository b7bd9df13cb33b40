/*
 * Helpers over the dialog service that choose an export file and report a failed export.
 */
#include "gui/dialogs/ExportFile.h"

#include "common/DialogService.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ExportFile {

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to home when the documents location is unknown or is not an existing folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString ask(const QString &suggestedName, const QString &filter)
{
    QString path = DialogService::instance().saveFileName(QStringLiteral("导出"), filter,
                                                          QDir(startFolder()).filePath(suggestedName));
    // A name without a suffix gets ".xlsx", so "report" becomes "report.xlsx" and "report.csv" is
    // kept; a cancelled, empty path stays empty.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    return path;
}

void showFailure(const QString &text)
{
    DialogService::instance().showMessageBox(text, DialogService::KindError, DialogService::Ok);
}

} // namespace ExportFile

/*
 * Runs the display-list import from the menu. It asks for a file, imports it into the local
 * database under a wait cursor, and then reports either the import's result or its bad rows. A
 * cancelled file dialog ends the command with nothing done. After a successful import the tree is
 * rebuilt before the user log entry, the status and information messages, and the online refresh;
 * each hook runs only when it is set.
 */
#include "displays/ui/DisplayImportCommand.h"

#include "common/DialogService.h"
#include "common/LogLines.h"
#include "common/Notices.h"
#include "data/Database.h"
#include "displays/import/DisplayImport.h"
#include "displays/import/DisplayTableFile.h"
#include "displays/ui/DisplayTree.h"
#include "gui/dialogs/WaitCursor.h"
#include "users/UserLog.h"

#include <QFileInfo>

DisplayImportCommand::DisplayImportCommand(DisplayTree *tree)
    : QObject(tree)
    , m_tree(tree)
{
}

void DisplayImportCommand::mu_importdisplaysClick()
{
    const QString path =
        DialogService::instance().openFileName(QStringLiteral("导入显示屏"), DisplayTableFile::filter());
    if (path.isEmpty())
        return;
    // The wait cursor lives only while the lambda runs, so it ends with the import, before any
    // report is shown.
    const DisplayImportReport report = [&path] {
        const WaitCursor wait;
        return DisplayImport(Database::local()).importFile(path);
    }();
    if (report.succeeded())
        reportImported(report, path);
    else
        reportBadRows(report);
}

void DisplayImportCommand::reportBadRows(const DisplayImportReport &report) const
{
    const QStringList rows = report.badRowTexts();
    for (const QString &row : rows)
        LogLines::instance().queue(row);
    // Every bad row is queued to the log, but the box shows only the first kRowsShown. For
    // example, 23 bad rows show 20 lines and then a line for the other 3.
    QString text = report.summary() + QLatin1Char('\n') + rows.mid(0, kRowsShown).join(QLatin1Char('\n'));
    if (rows.size() > kRowsShown)
        text += QStringLiteral("\n……其余 %1 行见发送日志").arg(rows.size() - kRowsShown);
    DialogService::instance().showMessageBox(text, DialogService::KindError, DialogService::Ok);
}

void DisplayImportCommand::reportImported(const DisplayImportReport &report, const QString &path) const
{
    m_tree->LoadDisplayTree();
    WriteUserLog(QFileInfo(path).fileName(), QStringLiteral("导入显示屏"));
    if (m_hooks.showStatus)
        m_hooks.showStatus(report.summary());
    ShowInformationBox(report.summary());
    if (m_hooks.refreshOnline)
        m_hooks.refreshOnline();
}

#include "app/ConsoleAssembly.h"
#include "app/SingleInstanceGuard.h"
#include "app/TfrmMain.h"
#include "common/AppError.h"
#include "common/DialogService.h"
#include "common/FontMapping.h"
#include "common/InstallLayout.h"
#include "common/SendThreadLock.h"
#include "common/Settings.h"
#include "common/StandardOptions.h"
#include "data/DatabaseTarget.h"
#include "gui/dialogs/QtDialogService.h"
#include "gui/dialogs/QtTranslation.h"
#include "gui/dialogs/WindowWidth.h"
#include "users/ui/TfrmFirstRun.h"

#include <QApplication>

#include <cstdio>

namespace {

const char kUsage[] =
    "用法: marqueelink [--help | --version]\n"
    "显示屏管理控制台。程序文件夹由 MARQUEELINK_HOME 指定；未指定时，安装版使用\n"
    "~/.local/share/marqueelink 和 ~/.config/marqueelink/marqueelink.ini，\n"
    "构建目录中的程序使用可执行文件所在文件夹和工作目录中的 marqueelink.ini。\n";

} // namespace

int main(int argc, char **argv)
{
    // Answered before the single-instance guard, so they work while a console runs.
    if (const auto text = StandardOptions::answer(argc, argv, QStringLiteral("marqueelink"), QString::fromUtf8(kUsage))) {
        std::fputs(text->toUtf8().constData(), stdout);
        return 0;
    }
    SingleInstanceGuard guard;
    if (!guard.acquire())
        return 0; // another console runs: end silently

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("marqueelink"));
    // The console ends only through its exit sequence: with the window hidden in the tray, closing
    // the exit question must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QtTranslation::installChinese(app);
    DialogService::install(std::make_unique<QtDialogService>());
    WindowWidth::keepCaptionsWhole();
    const QString folderProblem = InstallLayout::createUserFolders();
    if (!folderProblem.isEmpty()) {
        DialogService::instance().showMessageBox(folderProblem, DialogService::KindError, DialogService::Ok);
        return 1;
    }
    try {
        Settings::instance().readSettings();
    } catch (const AppError &e) {
        DialogService::instance().showMessageBox(e.message(), DialogService::KindError, DialogService::Ok);
        return 1;
    }
    // Send threads of the console and of marqueelinkctl never run over one database's task rows
    // unless the database keeps them apart itself. A console that only produces runs no send threads
    // and so starts beside a sending service.
    const SettingsValues settings = Settings::instance().values();
    SendThreadLock sendLock(DatabaseTarget{settings.databaseUrl, settings.password}.sendLockFile());
    if (!settings.produceOnly && !sendLock.acquire()) {
        DialogService::instance().showMessageBox(SendThreadLock::consoleRefusal(), DialogService::KindError, DialogService::Ok);
        return 1;
    }
    FontMapping::install();
    const DatabaseTarget target{settings.databaseUrl, settings.password};
    if (TfrmFirstRun::isNeeded(target, InstallLayout::current()) && TfrmFirstRun(target).exec() != QDialog::Accepted)
        return 0;

    TfrmMain window;
    ConsoleAssembly assembly(window);
    window.showMaximized();
    return QApplication::exec();
}

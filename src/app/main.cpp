#include "app/ConsoleAssembly.h"
#include "app/SingleInstanceGuard.h"
#include "app/TfrmMain.h"
#include "common/AppError.h"
#include "common/DialogService.h"
#include "common/FontMapping.h"
#include "common/SendThreadLock.h"
#include "common/Settings.h"
#include "data/DatabaseTarget.h"
#include "gui/dialogs/QtDialogService.h"
#include "gui/dialogs/QtTranslation.h"
#include "gui/dialogs/WindowWidth.h"

#include <QApplication>

int main(int argc, char **argv)
{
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
    try {
        Settings::instance().readSettings();
    } catch (const AppError &e) {
        DialogService::instance().showMessageBox(e.message(), DialogService::KindError, DialogService::Ok);
        return 1;
    }
    // Send threads of the console and of marqueelinkctl never run over one database's task rows
    // unless the database keeps them apart itself.
    const SettingsValues settings = Settings::instance().values();
    SendThreadLock sendLock(DatabaseTarget{settings.databaseUrl, settings.password}.sendLockFile());
    if (!sendLock.acquire()) {
        DialogService::instance().showMessageBox(SendThreadLock::consoleRefusal(), DialogService::KindError, DialogService::Ok);
        return 1;
    }
    FontMapping::install();

    TfrmMain window;
    ConsoleAssembly assembly(window);
    window.showMaximized();
    return QApplication::exec();
}

#include "app/ConsoleAssembly.h"
#include "app/ConsoleRestart.h"
#include "app/ConsoleStart.h"
#include "app/SingleInstanceGuard.h"
#include "app/TfrmMain.h"
#include "common/AppError.h"
#include "common/DialogService.h"
#include "common/StandardOptions.h"
#include "gui/dialogs/QtDialogService.h"
#include "gui/dialogs/QtTranslation.h"
#include "gui/dialogs/WindowWidth.h"
#include "users/LoginFile.h"

#include <QApplication>

#include <cstdio>
#include <optional>

namespace {

const char kUsage[] = "用法: marqueelink [--help | --version | --login-file 文件]\n"
                      "显示屏管理控制台。程序文件夹由 MARQUEELINK_HOME 指定；未指定时，安装版使用\n"
                      "~/.local/share/marqueelink 和 ~/.config/marqueelink/marqueelink.ini，\n"
                      "构建目录中的程序使用可执行文件所在文件夹和工作目录中的 marqueelink.ini。\n"
                      "--login-file 文件  无人值守启动：初始化后以文件中的用户名（第一行）和密码（第二行）登录；\n"
                      "                   文件须属于当前用户且只能由其读写（chmod 600）。\n";

// The login file named by --login-file, read before anything opens; nothing without the option.
// Throws AppError when the option lacks its file or the file is refused.
std::optional<LoginFile::Credentials> startLogin(const QStringList &arguments)
{
    const qsizetype option = arguments.indexOf(QStringLiteral("--login-file"));
    if (option < 0)
        return std::nullopt;
    if (option + 1 >= arguments.size())
        throw AppError(QStringLiteral("--login-file 缺少文件名"));
    return LoginFile::read(arguments.at(option + 1));
}

// The console from its single-instance guard to the end of its event loop; its exit code.
int runConsole(int argc, char **argv)
{
    SingleInstanceGuard guard;
    if (!guard.acquire())
        return 0; // another console runs: end silently

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("marqueelink"));
    // An unattended start has nobody to answer a box: a refused login file ends it on standard error.
    std::optional<LoginFile::Credentials> login;
    try {
        login = startLogin(QApplication::arguments());
    } catch (const AppError &e) {
        std::fputs((e.message() + QLatin1Char('\n')).toUtf8().constData(), stderr);
        return 2;
    }
    // The console ends only through its exit sequence: with the window hidden in the tray, closing
    // the exit question must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QtTranslation::installChinese(app);
    DialogService::install(std::make_unique<QtDialogService>());
    WindowWidth::keepCaptionsWhole();
    ConsoleStart start;
    if (const std::optional<int> exitCode = start.run())
        return *exitCode;

    TfrmMain window;
    if (login)
        window.logInAtStart(std::move(*login));
    ConsoleAssembly assembly(window);
    window.showMaximized();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Answered before the single-instance guard, so they work while a console runs.
    if (const auto text =
            StandardOptions::answer(argc, argv, QStringLiteral("marqueelink"), QString::fromUtf8(kUsage))) {
        std::fputs(text->toUtf8().constData(), stdout);
        return 0;
    }
    const int exitCode = runConsole(argc, argv);
    // The console has let go of its lock: a fresh one can start.
    if (ConsoleRestart::requested())
        ConsoleRestart::replaceProcess(argv);
    return exitCode;
}

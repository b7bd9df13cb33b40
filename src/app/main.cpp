#include "app/ConsoleAssembly.h"
#include "app/ConsoleStart.h"
#include "app/SingleInstanceGuard.h"
#include "app/TfrmMain.h"
#include "common/DialogService.h"
#include "common/StandardOptions.h"
#include "gui/dialogs/QtDialogService.h"
#include "gui/dialogs/QtTranslation.h"
#include "gui/dialogs/WindowWidth.h"

#include <QApplication>

#include <cstdio>
#include <optional>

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
    ConsoleStart start;
    if (const std::optional<int> exitCode = start.run())
        return *exitCode;

    TfrmMain window;
    ConsoleAssembly assembly(window);
    window.showMaximized();
    return QApplication::exec();
}

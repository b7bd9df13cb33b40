#include "browsers/ui/BrowserCommands.h"

#include "browsers/ui/Tfrm_online_led.h"
#include "browsers/ui/Tfrm_program_crash.h"
#include "browsers/ui/Tfrmsendlog.h"

#include <QAction>

BrowserCommands::BrowserCommands(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

void BrowserCommands::attach(const std::function<QAction *(const QString &)> &actionNamed)
{
    const std::pair<const char *, void (BrowserCommands::*)()> commands[] = {
        {"mu_program_crash", &BrowserCommands::mu_program_crashClick},
        {"mu_refreshonline_view", &BrowserCommands::mu_refreshonline_viewClick},
        {"mu_sendlog", &BrowserCommands::mu_sendlogClick},
    };
    for (const auto &[name, handler] : commands)
        if (QAction *action = actionNamed(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, handler);
}

void BrowserCommands::mu_program_crashClick()
{
    {
        Tfrm_program_crash window(m_window);
        window.exec();
    }
    if (m_hooks.recycleBinClosed)
        m_hooks.recycleBinClosed();
}

void BrowserCommands::mu_refreshonline_viewClick()
{
    Tfrm_online_led window({m_hooks.displays, m_hooks.refreshOnline}, m_window);
    window.exec();
}

void BrowserCommands::mu_sendlogClick()
{
    Tfrmsendlog window(m_window);
    window.exec();
}

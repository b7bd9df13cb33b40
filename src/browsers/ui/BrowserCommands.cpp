/*
 * Each menu command builds its dialog on the stack and runs it modally; the online window gets the
 * display and refresh hooks, and closing the recycle bin fires its hook.
 */
#include "browsers/ui/BrowserCommands.h"

#include "browsers/ui/Tfrm_online_led.h"
#include "browsers/ui/Tfrm_program_crash.h"
#include "browsers/ui/Tfrmsendlog.h"

BrowserCommands::BrowserCommands(QWidget *window)
    : QObject(window)
    , m_window(window)
{
}

void BrowserCommands::mu_program_crashClick()
{
    {
        // The inner block destroys the recycle bin window before recycleBinClosed runs.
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

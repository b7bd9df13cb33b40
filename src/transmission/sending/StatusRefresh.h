#pragma once

#include "common/Settings.h"
#include "transmission/sending/OnlinePictures.h"
#include "transmission/sending/RefreshServices.h"

#include <functional>

// The two questions to the gateway the main window asks on the interface thread: which displays
// are online (tree pictures, status panel 2) and which tasks were received (task rows, panel 3).
class StatusRefresh final
{
public:
    using SettingsSource = std::function<SettingsValues()>;

    StatusRefresh(RefreshServices services, SettingsSource settings);

    // mu_refreshonlineClick; sets the busy flag while it runs but does not look at it.
    void refreshOnline(OnlinePictures &pictures);
    // mu_refreshsendresultClick; does nothing while the busy flag is set.
    void refreshSendResults();

private:
    void logMessages(const QStringList &messages) const;
    // A question that found no gateway says so in its status panel and in the log: an unreachable
    // gateway must not read as an offline fleet.
    void reportFailure(int failure, int panel) const;

    RefreshServices m_services;
    SettingsSource m_settings;
};

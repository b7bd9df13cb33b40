#pragma once

#include "transmission/fleet/FleetStatus.h"
#include "transmission/ui/DisplayTreeTargets.h"

#include <QObject>

#include <vector>

class DisplayTree;
class FleetStatusPage;
class QAction;
class TfrmMain;
class TransmissionAttach;

// Puts the page "屏幕状态" into the main window beside the program pages, with the tree menu's item
// that opens it, its totals in status panel 6, and "补发缺失" through the task queue's send threads.
class FleetStatusAttach final : public QObject
{
    Q_OBJECT

public:
    FleetStatusAttach(TfrmMain &window, DisplayTree &tree, TransmissionAttach &transmission);

    // Brings the page to the front and reads the fleet again; throws DbError.
    void showPage();
    FleetStatusPage *page() const { return m_page; }
    // The tree menu's item "屏幕状态" (popmu_fleetstatus), wired by the window's assembly.
    QAction *menuItem() const { return m_menuItem; }

private:
    void resendMissing(const std::vector<FleetStatus::Display> &displays);

    TfrmMain &m_window;
    DisplayTreeTargets m_targets;
    TransmissionAttach &m_transmission;
    FleetStatusPage *m_page;
    QAction *m_menuItem;
};

/*
 * Builds the fleet status page with three callbacks: online checks through the display tree,
 * resends of missing programs, and totals text for status panel index 5. It then places the page
 * among the window's program tabs and its menu item in the display tree's popup menu. The item is
 * handed to the window as a command, so it is enabled and disabled together with the login.
 */
#include "app/FleetStatusAttach.h"

#include "app/TfrmMain.h"
#include "transmission/fleet/MissingResend.h"
#include "transmission/ui/FleetStatusPage.h"
#include "transmission/ui/Tfrm_confirm.h"
#include "app/TransmissionAttach.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace {

constexpr int kTotalsPanel = 5;

} // namespace

// m_window and m_targets are declared before m_page, so they already exist when the page's
// callbacks are built.
FleetStatusAttach::FleetStatusAttach(TfrmMain &window, DisplayTree &tree, TransmissionAttach &transmission)
    : QObject(&window)
    , m_window(window)
    , m_targets(tree)
    , m_transmission(transmission)
    , m_page(
          new FleetStatusPage({[this](int displayId) { return m_targets.isOnline(displayId); },
                               [this](const std::vector<FleetStatus::Display> &displays) { resendMissing(displays); },
                               [this](const QString &totals) { m_window.statusPanel(kTotalsPanel)->setText(totals); }}))
    , m_menuItem(new QAction(QStringLiteral("屏幕状态"), &window))
{
    m_menuItem->setObjectName(QStringLiteral("popmu_fleetstatus"));
    if (auto *pages = window.findChild<QTabWidget *>(QStringLiteral("pgc_main")))
        pages->addTab(m_page, QStringLiteral("屏幕状态"));
    if (QMenu *treeMenu = window.menu(QStringLiteral("popmenu_led")))
        treeMenu->addAction(m_menuItem);
    window.addCommand(m_menuItem);
}

void FleetStatusAttach::showPage()
{
    if (auto *pages = m_window.findChild<QTabWidget *>(QStringLiteral("pgc_main")))
        pages->setCurrentWidget(m_page);
    m_page->refresh();
}

void FleetStatusAttach::resendMissing(const std::vector<FleetStatus::Display> &displays)
{
    MissingResend resend(
        m_transmission.pool(),
        [this](const SendConfirmation &confirmation) {
            return Tfrm_confirm::ConfirmSelectedDisplays(&m_window, confirmation).answer
                == SendConfirmation::Answer::Go;
        },
        [this](const QString &line) { m_window.AddLogLine(line); });
    // The task grid is refreshed only when the resend reports true; the page is refreshed either
    // way.
    if (resend.resend(displays))
        m_transmission.RefreshTaskGrid();
    m_page->refresh();
}

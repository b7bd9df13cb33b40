/*
 * Batches change announcements into view reloads. tableChanged marks views in one array shared
 * with reloadMarked and restarts a single-shot timer. When the timer times out, reloadMarked takes
 * and clears all marks at once, then reloads each marked view once through the hooks. Each reload
 * failure is caught per view and passed to the report hook.
 */
#include "app/DeskChangeReloads.h"

#include "common/AppError.h"

#include <algorithm>
#include <utility>

DeskChangeReloads::DeskChangeReloads(DeskChangeTiming timing, QObject *parent)
    : QObject(parent)
    , m_timing(timing)
{
    // Single-shot, so each start schedules exactly one reloadMarked, and restarting it pushes that
    // call back.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DeskChangeReloads::reloadMarked);
}

QList<DeskChangeReloads::View> DeskChangeReloads::viewsOf(const QString &table)
{
    if (table == QLatin1String("tab_displayinfo"))
        return {View::DisplayTree, View::ProgramDisplays};
    if (table == QLatin1String("tab_groupinfo"))
        return {View::DisplayTree};
    if (table == QLatin1String("tab_programinfo"))
        return {View::AllPrograms};
    if (table == QLatin1String("tab_programattach"))
        return {View::ProgramDisplays};
    if (table == QLatin1String("tabtasklist"))
        return {View::TaskList};
    return {};
}

// Each announcement moves the reload back by the quiet time, but never past the longest wait.
void DeskChangeReloads::tableChanged(const QString &table)
{
    const QList<View> views = viewsOf(table);
    if (views.isEmpty())
        return;
    // The clock restarts only when no reload is pending, so it measures from the first
    // announcement of a burst.
    if (!m_timer.isActive())
        m_sinceFirstMark.start();
    for (View view : views)
        m_marked[static_cast<std::size_t>(view)] = true;
    // Example with quiet 300 and longest 2000: at 500 ms left is 1500, clamped to 300. At 1900 ms
    // left is 100, so the reload comes at 2000. Past 2000 left is negative and is clamped to 0.
    const auto left = m_timing.longest - std::chrono::milliseconds(m_sinceFirstMark.elapsed());
    m_timer.start(std::clamp(left, std::chrono::milliseconds(0), m_timing.quiet));
}

void DeskChangeReloads::reloadMarked()
{
    // While reloads cannot run, the marks stay and the check repeats after each quiet period. The
    // timer stays active, so the first-mark clock is not restarted.
    if (m_hooks.canReloadNow && !m_hooks.canReloadNow()) {
        m_timer.start(m_timing.quiet);
        return;
    }
    // Marks are taken and cleared before any reload, so an announcement that arrives during a
    // reload marks its views for the next pass.
    const std::array<bool, 4> marked = std::exchange(m_marked, {});
    for (std::size_t i = 0; i < marked.size(); ++i)
        if (marked[i])
            reload(static_cast<View>(i));
}

// A view that cannot be read now stays as it was until the next announcement.
void DeskChangeReloads::reload(View view)
{
    const std::function<void()> &reload = m_hooks.reloads[static_cast<std::size_t>(view)];
    if (!reload)
        return;
    try {
        // Only AppError is caught. The view keeps what it showed, and the text goes to
        // reportFailure if that hook is set.
        reload();
    } catch (const AppError &e) {
        if (m_hooks.reportFailure)
            m_hooks.reportFailure(QStringLiteral("其他席位修改了数据，但本机未能刷新显示：") + e.message());
    }
}

#pragma once

#include "transmission/fleet/FleetStatus.h"

#include <QWidget>

#include <functional>
#include <vector>

class ListGrid;
class QComboBox;
class QLabel;

// The page "屏幕状态": one row per display with what it should show beside what it confirmed, its
// state in a colour that reads at a glance, filtered by group and by state, sorted by any column
// (a click on its heading), with the totals of the shown rows. "补发缺失" takes the selected rows,
// or every shown row when none is selected.
class FleetStatusPage final : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        // Whether the display tree shows the display online.
        std::function<bool(int displayId)> isOnline;
        std::function<void(const std::vector<FleetStatus::Display> &displays)> resendMissing;
        std::function<void(const QString &totals)> showTotals;
    };

    static inline const QString kUngrouped = QStringLiteral("未分组");

    explicit FleetStatusPage(Hooks hooks, QWidget *parent = nullptr);

    // Reads the fleet again and shows it; throws DbError (the rows stay as they were then).
    void refresh();
    ListGrid *grid() const { return m_grid; }
    // The displays of the selected rows, or of every shown row when none is selected.
    std::vector<FleetStatus::Display> targets() const;
    // "一致:N  待发送:N  缺失:N  离线:N  关机时段:N" over the shown rows.
    QString totalsText() const;

private:
    void fillGroups();
    void showRows();
    void sortBy(int column);
    bool passesFilter(const FleetStatus::Display &display) const;
    static QStringList rowOf(const FleetStatus::Display &display);

    Hooks m_hooks;
    QComboBox *m_group;
    QComboBox *m_state;
    QLabel *m_totals;
    ListGrid *m_grid;
    std::vector<FleetStatus::Display> m_all;
    std::vector<FleetStatus::Display> m_shown;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
};

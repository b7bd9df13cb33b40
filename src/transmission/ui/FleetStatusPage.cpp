/*
 * Builds the fleet status page: two filter combos, refresh and resend buttons, a totals label, and
 * a multi-select grid whose cells are coloured by their row's state word. refresh reads a snapshot
 * from the local database and asks the hook which displays are online. It then computes each
 * display's status into m_all, rebuilds the group list and redraws. showRows filters m_all, sorts
 * the rows by the chosen column's text, and keeps the shown displays in m_shown in grid order.
 * targets and totalsText rely on that order to map grid rows back to displays.
 */
#include "transmission/ui/FleetStatusPage.h"

#include "common/Clock.h"
#include "data/Database.h"
#include "gui/dialogs/CommandGuard.h"
#include "gui/grid/ListGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// This is the index of the 状态 column in setColumns below; the cell brush reads the state word from
// it, so the two must change together.
constexpr int kStateColumn = 3;

// The latest acknowledgement among the display's confirmed items.
QString lastConfirmed(const FleetStatus::Display &display)
{
    QString latest;
    for (const FleetStatus::Item &item : display.items)
        latest = std::max(latest, item.receivedAt.isEmpty() ? item.acknowledgedAt : item.receivedAt);
    return latest;
}

QColor colourOf(const QString &stateWord)
{
    // The map is built once; a state word missing from it gives a default-constructed QColor,
    // which is invalid.
    static const QHash<QString, QColor> colours{
        {FleetStatus::stateWord(FleetStatus::State::Consistent), QColor(0xc8, 0xef, 0xc8)},
        {FleetStatus::stateWord(FleetStatus::State::Waiting), QColor(0xff, 0xf1, 0xa8)},
        {FleetStatus::stateWord(FleetStatus::State::Missing), QColor(0xff, 0xc0, 0x80)},
        {FleetStatus::stateWord(FleetStatus::State::Offline), QColor(0xff, 0x8c, 0x8c)},
        {FleetStatus::stateWord(FleetStatus::State::OffTime), QColor(0xd8, 0xd8, 0xd8)},
    };
    return colours.value(stateWord);
}

QComboBox *namedCombo(const char *name)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

} // namespace

FleetStatusPage::FleetStatusPage(Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_hooks(std::move(hooks))
    , m_group(namedCombo("cmb_fleet_group"))
    , m_state(namedCombo("cmb_fleet_state"))
    , m_totals(new QLabel)
    , m_grid(new ListGrid(QStringLiteral("grd_fleetstatus"), this))
{
    setObjectName(QStringLiteral("tst_fleetstatus"));
    m_totals->setObjectName(QStringLiteral("lbl_fleet_totals"));
    // Entry 0 means every state; entry n is the word of state n-1, and passesFilter compares the
    // entry's text with stateWord.
    m_state->addItem(QStringLiteral("全部状态"));
    for (int state = 0; state < FleetStatus::kStateCount; ++state)
        m_state->addItem(FleetStatus::stateWord(static_cast<FleetStatus::State>(state)));
    auto *refreshButton = new QPushButton(QStringLiteral("刷新"));
    refreshButton->setObjectName(QStringLiteral("btn_fleet_refresh"));
    auto *resendButton = new QPushButton(QStringLiteral("补发缺失"));
    resendButton->setObjectName(QStringLiteral("btn_fleet_resend"));

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("分组：")));
    filters->addWidget(m_group);
    filters->addWidget(new QLabel(QStringLiteral("状态：")));
    filters->addWidget(m_state);
    filters->addWidget(refreshButton);
    filters->addWidget(resendButton);
    filters->addWidget(m_totals, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid);

    m_grid->setColumns(
        {{QStringLiteral("DI_Name"), QStringLiteral("显示屏"), 100, GridTotal::Count},
         {QStringLiteral("GI_Name"), QStringLiteral("分组"), 80},
         {QStringLiteral("DI_IP"), QStringLiteral("GPRS编号"), 100},
         {QStringLiteral("State"), QStringLiteral("状态"), 70},
         {QStringLiteral("Online"), QStringLiteral("在线"), 40},
         {QStringLiteral("LastOnline"), QStringLiteral("最后在线"), 140, GridTotal::None, GridContent::DateTime},
         {QStringLiteral("OnTime"), QStringLiteral("开机时段"), 60},
         {QStringLiteral("Missing"), QStringLiteral("缺失"), 160},
         {QStringLiteral("Waiting"), QStringLiteral("待发送"), 120},
         {QStringLiteral("Confirmed"), QStringLiteral("最近确认"), 140, GridTotal::None, GridContent::DateTime}});
    m_grid->setMultiSelection(true);
    // Every cell of a row gets the colour of that row's state text, whatever its column.
    m_grid->model().setCellBrush(
        [](const GridTableModel &model, int row, int) { return QBrush(colourOf(model.text(row, kStateColumn))); });
    connect(m_grid->view()->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { sortBy(column); });
    // Changing either filter only redraws from m_all and does not read the database again.
    connect(m_group, &QComboBox::currentIndexChanged, this, [this] { showRows(); });
    connect(m_state, &QComboBox::currentIndexChanged, this, [this] { showRows(); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { CommandGuard::run([this] { refresh(); }); });
    connect(resendButton, &QPushButton::clicked, this,
            [this] { CommandGuard::run([this] { m_hooks.resendMissing(targets()); }); });
}

void FleetStatusPage::refresh()
{
    // The previous reading's rows go first: the next one, built while they are held, would land
    // among their hundreds of thousands of small blocks, and every refresh would allocate slower
    // than the one before. A reading that fails leaves the page empty.
    m_all = {};
    showRows();
    const FleetSnapshot snapshot = FleetSnapshot::load(Database::local());
    QSet<int> online;
    for (const FleetSnapshot::Display &display : snapshot.displays)
        if (m_hooks.isOnline(display.id))
            online.insert(display.id);
    m_all = FleetStatus::compute(snapshot, online, Clock::now());
    fillGroups();
    showRows();
}

// Each entry carries its group's name as data; displays without a group come last as "未分组". The
// chosen entry stays through a refresh; the first reading shows every group.
void FleetStatusPage::fillGroups()
{
    // Both are read before clear() resets the combo: index 0 or no entry means all groups;
    // otherwise the chosen group's name is looked up again afterwards.
    const bool allGroups = m_group->currentIndex() <= 0;
    const QString current = m_group->currentData().toString();
    QStringList groups;
    bool ungrouped = false;
    for (const FleetStatus::Display &display : m_all) {
        if (display.info.groupName.isEmpty())
            ungrouped = true;
        else if (!groups.contains(display.info.groupName))
            groups << display.info.groupName;
    }
    groups.sort();
    // Signals are blocked while the list is rebuilt, so clear and addItem do not trigger showRows
    // on half-built entries; refresh calls showRows itself afterwards.
    const QSignalBlocker blocker(m_group);
    m_group->clear();
    m_group->addItem(QStringLiteral("全部分组"));
    for (const QString &group : std::as_const(groups))
        m_group->addItem(group, group);
    // Ungrouped displays carry empty data, so passesFilter matches them through their empty group
    // name.
    if (ungrouped)
        m_group->addItem(kUngrouped, QString());
    int chosen = 0;
    // If the group chosen before is gone after the new reading, chosen stays 0 and every group is
    // shown.
    for (int index = 1; !allGroups && index < m_group->count(); ++index)
        if (m_group->itemData(index).toString() == current)
            chosen = index;
    m_group->setCurrentIndex(chosen);
}

bool FleetStatusPage::passesFilter(const FleetStatus::Display &display) const
{
    if (m_group->currentIndex() > 0 && display.info.groupName != m_group->currentData().toString())
        return false;
    return m_state->currentIndex() <= 0 || FleetStatus::stateWord(display.state) == m_state->currentText();
}

QStringList FleetStatusPage::rowOf(const FleetStatus::Display &display)
{
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    return {display.info.name,
            display.info.groupName.isEmpty() ? kUngrouped : display.info.groupName,
            display.info.number,
            FleetStatus::stateWord(display.state),
            display.online ? yes : no,
            display.info.lastSeenOnline,
            display.insideOnTime ? yes : no,
            FleetStatus::itemLabels(display, FleetStatus::ItemState::Missing),
            FleetStatus::itemLabels(display, FleetStatus::ItemState::Waiting),
            lastConfirmed(display)};
}

void FleetStatusPage::showRows()
{
    // Each row keeps a pointer to its display, so m_shown can follow the sorted order.
    std::vector<std::pair<const FleetStatus::Display *, QStringList>> rows;
    for (const FleetStatus::Display &display : m_all)
        if (passesFilter(display))
            rows.emplace_back(&display, rowOf(display));
    // Sorting compares the shown texts, so numbers sort as text (10 before 9), and stable_sort
    // keeps the m_all order among equal cells.
    if (m_sortColumn >= 0)
        std::stable_sort(rows.begin(), rows.end(), [this](const auto &a, const auto &b) {
            const QString &left = a.second.at(m_sortColumn);
            const QString &right = b.second.at(m_sortColumn);
            return m_sortDescending ? right < left : left < right;
        });
    m_shown.clear();
    QList<QStringList> texts;
    texts.reserve(static_cast<qsizetype>(rows.size()));
    for (auto &[display, row] : rows) {
        m_shown.push_back(*display);
        texts << std::move(row);
    }
    m_grid->model().setRows(std::move(texts));
    m_totals->setText(totalsText());
    if (m_hooks.showTotals)
        m_hooks.showTotals(totalsText());
}

void FleetStatusPage::sortBy(int column)
{
    // A click on the sorted column flips its direction, and a click on another column sorts it
    // ascending: clicking column 2 three times gives ascending, descending, then ascending again.
    m_sortDescending = column == m_sortColumn && !m_sortDescending;
    m_sortColumn = column;
    showRows();
}

std::vector<FleetStatus::Display> FleetStatusPage::targets() const
{
    // The selected indexes are read as positions in m_shown, whose order showRows made match the
    // grid's rows.
    const QList<int> selected = m_grid->selectedRows();
    // With no selection the target is every shown row, not every display in m_all.
    if (selected.isEmpty())
        return m_shown;
    std::vector<FleetStatus::Display> displays;
    for (const int row : selected)
        displays.push_back(m_shown.at(static_cast<std::size_t>(row)));
    return displays;
}

QString FleetStatusPage::totalsText() const
{
    // The totals cover only m_shown, so they follow the filters, and the array is indexed by State
    // value.
    const std::array<int, FleetStatus::kStateCount> totals = FleetStatus::totals(m_shown);
    // This array sets the order of the parts, independently of the order of the enum's values.
    const FleetStatus::State order[] = {FleetStatus::State::Consistent, FleetStatus::State::Waiting,
                                        FleetStatus::State::Missing, FleetStatus::State::Offline,
                                        FleetStatus::State::OffTime};
    QStringList parts;
    for (const FleetStatus::State state : order)
        parts
            << QStringLiteral("%1:%2").arg(FleetStatus::stateWord(state)).arg(totals[static_cast<std::size_t>(state)]);
    return parts.join(QStringLiteral("  "));
}

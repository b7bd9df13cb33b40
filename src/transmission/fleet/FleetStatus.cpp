/*
 * Works out each display's status from one snapshot. An Index built once serves every lookup:
 * deliveries and waiting tasks by item, and each display's range in the link list. expectedItems
 * lists what a display should hold: its linked programs not in the recycle bin, then its play
 * list, schedule and brightness, each with a content hash. itemOf gives each item its state, and
 * stateOf combines those states with the online and on-time flags. compute runs this for each
 * display; the remaining functions turn the results into words, labels, counts and an exit code.
 */
#include "transmission/fleet/FleetStatus.h"

#include "transmission/fleet/OnTime.h"
#include "transmission/tasks/DeliveryContent.h"
#include "transmission/tasks/TaskCommand.h"

#include <QHash>
#include <QStringList>

#include <unordered_map>

namespace {

using ItemKey = FleetItemKey;

// The snapshot indexed for the lookups each expected item makes.
class Index final
{
public:
    // The links range relies on the snapshot's links being grouped by display, as their sort by
    // display id gives. Each display's range opens at its first link, and its end moves to i + 1
    // on each later one. For example, display 7 linked at positions 3, 4 and 5 gets [3, 6). The
    // delivery pointers point into the snapshot, which must outlive the Index.
    explicit Index(const FleetSnapshot &snapshot)
    {
        m_deliveries.reserve(static_cast<qsizetype>(snapshot.deliveries.size()));
        // If two deliveries shared an item, the later one would replace the earlier; the snapshot
        // keeps one per item.
        for (const FleetSnapshot::Delivery &delivery : snapshot.deliveries)
            m_deliveries.insert(delivery.item(), &delivery);
        m_waiting.reserve(static_cast<qsizetype>(snapshot.waiting.size()));
        for (const FleetSnapshot::Waiting &waiting : snapshot.waiting)
            m_waiting.insert({waiting.displayId, waiting.cmd, waiting.programId});
        for (std::size_t i = 0; i < snapshot.links.size(); ++i) {
            // try_emplace creates the pair only at a display's first link, as the empty range [i,
            // i); later links find the existing pair.
            auto &range = m_links.try_emplace(snapshot.links[i].displayId, i, i).first->second;
            range.second = i + 1;
        }
    }

    // nullptr when the item was never acknowledged.
    const FleetSnapshot::Delivery *delivery(const ItemKey &key) const { return m_deliveries.value(key, nullptr); }
    bool waiting(const ItemKey &key) const { return m_waiting.contains(key); }
    // The display's links: [first, last) in the snapshot's list.
    std::pair<std::size_t, std::size_t> links(int displayId) const
    {
        const auto found = m_links.find(displayId);
        // A display without links gets [0, 0), so loops over its range run zero times.
        return found == m_links.end() ? std::pair<std::size_t, std::size_t>{0, 0} : found->second;
    }

private:
    QHash<ItemKey, const FleetSnapshot::Delivery *> m_deliveries;
    QSet<ItemKey> m_waiting;
    std::unordered_map<int, std::pair<std::size_t, std::size_t>> m_links;
};

FleetStatus::Item itemOf(const Index &index, int displayId, int cmd, int programId, const QString &label,
                         const QString &hash)
{
    // Starts as Missing with empty times. An acknowledged delivery whose hash differs from the
    // expected one leaves the item Missing.
    FleetStatus::Item item{cmd, programId, label, hash, {}, {}, FleetStatus::ItemState::Missing};
    const ItemKey key{displayId, cmd, programId};
    // What the display was sent last is what it holds: confirmed when that is what it should show.
    if (const FleetSnapshot::Delivery *delivery = index.delivery(key); delivery && delivery->hash == hash) {
        // The times are copied only on a match, so a Missing item never shows the times of a
        // delivery of other content.
        item.acknowledgedAt = delivery->acknowledgedAt;
        item.receivedAt = delivery->receivedAt;
        item.state = FleetStatus::ItemState::Confirmed;
    }
    // A task queued again for a confirmed item is still to go out.
    if (index.waiting(key))
        item.state = FleetStatus::ItemState::Waiting;
    return item;
}

std::vector<FleetStatus::Item> expectedItems(const FleetSnapshot &snapshot, const Index &index,
                                             const FleetSnapshot::Display &display)
{
    const auto [first, last] = index.links(display.id);
    std::vector<FleetStatus::Item> items;
    // The 3 extra slots are for the play list, schedule and brightness items that follow the
    // programs.
    items.reserve(last - first + 3);
    QStringList playList;
    playList.reserve(static_cast<qsizetype>(last - first));
    for (std::size_t i = first; i < last; ++i) {
        const FleetSnapshot::Link &link = snapshot.links[i];
        // The play list names every linked program, those in the recycle bin too, as it is sent.
        playList.append(QString::number(link.lineSpace - 1));
        if (!link.recycled)
            items.push_back(itemOf(index, display.id, TaskCommand::Program, link.programId, link.matter, link.hash));
    }
    // Command items use program id 0, so their keys match the task rows and deliveries of those
    // commands.
    items.push_back(itemOf(index, display.id, TaskCommand::PlayList, 0, QStringLiteral("播放列表"),
                           DeliveryContent::playListHash(playList)));
    items.push_back(itemOf(index, display.id, TaskCommand::Schedule, 0, QStringLiteral("定时开关机"),
                           DeliveryContent::scheduleHash(display.schedule)));
    items.push_back(itemOf(index, display.id, TaskCommand::Brightness, 0, QStringLiteral("亮度"),
                           DeliveryContent::brightnessHash(display.brightness)));
    return items;
}

FleetStatus::State stateOf(const FleetStatus::Display &display)
{
    using FleetStatus::ItemState;
    using FleetStatus::State;
    // Item states count only for online displays. An offline display is Offline inside its on-time
    // and OffTime outside it, whatever its items hold.
    if (!display.online)
        return display.insideOnTime ? State::Offline : State::OffTime;
    const auto any = [&display](ItemState state) {
        return std::any_of(display.items.begin(), display.items.end(),
                           [state](const FleetStatus::Item &item) { return item.state == state; });
    };
    // Missing is checked before Waiting, following the enum's weight order.
    if (any(ItemState::Missing))
        return State::Missing;
    if (any(ItemState::Waiting))
        return State::Waiting;
    return State::Consistent;
}

} // namespace

namespace FleetStatus {

std::vector<Display> compute(const FleetSnapshot &snapshot, const QSet<int> &online, const QDateTime &now)
{
    const Index index(snapshot);
    // The time of day is taken once, so every display is judged at the same moment.
    const QTime time = now.time();
    // A fleet's displays share a few schedules: each is read once.
    QHash<QString, bool> insideOnTime;
    // The cache is keyed on the exact schedule text, so InsideOnTime runs once per distinct
    // string.
    const auto inside = [&](const QString &schedule) {
        auto found = insideOnTime.find(schedule);
        if (found == insideOnTime.end())
            found = insideOnTime.insert(schedule, InsideOnTime(schedule, time));
        return *found;
    };
    std::vector<Display> displays;
    displays.reserve(snapshot.displays.size());
    for (const FleetSnapshot::Display &info : snapshot.displays) {
        Display display{info, online.contains(info.id), inside(info.schedule), expectedItems(snapshot, index, info),
                        State::Consistent};
        // The state is set after construction because stateOf reads the other fields of the
        // finished Display.
        display.state = stateOf(display);
        displays.push_back(std::move(display));
    }
    return displays;
}

QString stateWord(State state)
{
    switch (state) {
    case State::Offline:
        return QStringLiteral("离线");
    case State::Missing:
        return QStringLiteral("缺失");
    case State::Waiting:
        return QStringLiteral("待发送");
    case State::OffTime:
        return QStringLiteral("关机时段");
    case State::Consistent:
        // Consistent falls through to the final return.
        break;
    }
    return QStringLiteral("一致");
}

QString itemLabels(const Display &display, ItemState state)
{
    QStringList labels;
    for (const Item &item : display.items)
        if (item.state == state)
            labels << item.label;
    // The labels follow the items' order: programs in play order, then play list, schedule and
    // brightness. The result is empty when no item is in the state.
    return labels.join(QStringLiteral("、"));
}

QString itemStateWord(ItemState state)
{
    switch (state) {
    case ItemState::Confirmed:
        return QStringLiteral("已确认");
    case ItemState::Waiting:
        return QStringLiteral("待发送");
    case ItemState::Missing:
        break;
    }
    return QStringLiteral("缺失");
}

std::array<int, kStateCount> totals(const std::vector<Display> &displays)
{
    std::array<int, kStateCount> counts{};
    for (const Display &display : displays)
        ++counts[static_cast<std::size_t>(display.state)];
    return counts;
}

int exitStatus(const std::vector<Display> &displays)
{
    const std::array<int, kStateCount> counts = totals(displays);
    // OffTime counts like Consistent. One Offline display among three Waiting ones still gives 2.
    if (counts[static_cast<std::size_t>(State::Offline)] > 0 || counts[static_cast<std::size_t>(State::Missing)] > 0)
        return 2;
    return counts[static_cast<std::size_t>(State::Waiting)] > 0 ? 1 : 0;
}

} // namespace FleetStatus

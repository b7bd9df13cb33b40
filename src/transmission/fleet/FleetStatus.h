#pragma once

#include "transmission/fleet/FleetSnapshot.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <array>
#include <vector>

// Per display, what it should be showing beside what it confirmed: each expected item (its linked
// programs in play order, the play list they make, its schedule and brightness) with its content
// hash, whether the item's newest acknowledged delivery carried exactly that content and whether a
// task for it waits; and the display's state.
namespace FleetStatus {

enum class ItemState { Confirmed, Waiting, Missing };

struct Item
{
    int cmd = 0;
    int programId = 0;
    QString label;
    QString hash;
    // Of the newest acknowledged delivery of the item when it carried this content; empty otherwise.
    QString acknowledgedAt;
    QString receivedAt;
    ItemState state = ItemState::Missing;
};

// In the order of their weight: a display's state is the first that applies.
enum class State { Offline, Missing, Waiting, OffTime, Consistent };
constexpr int kStateCount = 5;

struct Display
{
    FleetSnapshot::Display info;
    bool online = false;
    bool insideOnTime = true;
    std::vector<Item> items;
    State state = State::Consistent;
};

// The displays in snapshot order; online holds the ids of the displays online now.
std::vector<Display> compute(const FleetSnapshot &snapshot, const QSet<int> &online, const QDateTime &now);

// "一致", "待发送", "缺失", "离线", "关机时段".
QString stateWord(State state);
QString itemStateWord(ItemState state);
// The labels of the display's items in that state, joined with "、".
QString itemLabels(const Display &display, ItemState state);
// The number of displays in each state, indexed by State.
std::array<int, kStateCount> totals(const std::vector<Display> &displays);
// The monitoring convention: 0 when every display is consistent or in its off-time, 1 when something
// only waits, 2 when something is missing or a display is offline in its on-time.
int exitStatus(const std::vector<Display> &displays);

} // namespace FleetStatus

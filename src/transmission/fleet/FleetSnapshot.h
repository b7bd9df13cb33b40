#pragma once

#include <QHashFunctions>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <vector>

// One item of one display: a linked program, or a command's item (program id 0).
struct FleetItemKey
{
    int displayId = 0;
    int cmd = 0;
    int programId = 0;
    bool operator==(const FleetItemKey &other) const = default;
};

inline size_t qHash(const FleetItemKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.displayId, key.cmd, key.programId);
}

// What the fleet's status is worked out from, read in a few statements: the displays with their
// settings as stored now, their linked programs in play order with their content hashes, the newest
// acknowledged delivery of each item and the task rows still waiting.
struct FleetSnapshot final
{
    struct Display
    {
        int id = 0;
        QString name;
        int groupId = 0;
        QString groupName;
        QString number;
        QString schedule;
        int brightness = 0;
        QString lastSeenOnline;
    };

    struct Link
    {
        int displayId = 0;
        int programId = 0;
        QString matter;
        // The program's content hash.
        QString hash;
        int lineSpace = 0;
        bool recycled = false;
    };

    // The newest acknowledged entry of one item on one display: what the display holds of it.
    struct Delivery
    {
        int displayId = 0;
        int cmd = 0;
        int programId = 0;
        QString hash;
        QString acknowledgedAt;
        QString receivedAt;

        FleetItemKey item() const { return {displayId, cmd, programId}; }
    };

    struct Waiting
    {
        int displayId = 0;
        int cmd = 0;
        int programId = 0;
    };

    std::vector<Display> displays; // in display id order
    std::vector<Link> links;       // by display, in play order
    std::vector<Delivery> deliveries;
    std::vector<Waiting> waiting;

    // Reads every part in one snapshot of the database (ReadSnapshot). Throws DbError.
    static FleetSnapshot load(const QSqlDatabase &db);
    // Reads the parts one select after the other in whatever transaction the connection is in,
    // calling betweenReads after each select but the last. Throws DbError.
    static FleetSnapshot readParts(const QSqlDatabase &db, const std::function<void()> &betweenReads);
};

#include "transmission/fleet/FleetSnapshot.h"

#include "data/ReadSnapshot.h"
#include "data/RowReader.h"
#include "transmission/tasks/DeliveryContent.h"
#include "transmission/tasks/TaskCommand.h"
#include "transmission/tasks/TaskWords.h"

#include <algorithm>
#include <tuple>

namespace {

// A column whose value often repeats from one row to the next, as the times of entries acknowledged
// or received together do: a text is made once per run of equal values.
class RepeatedText final
{
public:
    const QString &of(const RowReader &row, int column)
    {
        const QByteArray bytes = row.bytes(column);
        if (bytes != m_bytes || bytes.isNull() != m_bytes.isNull()) {
            m_bytes = QByteArray(bytes.constData(), bytes.size());
            m_text = row.text(column);
        }
        return m_text;
    }

private:
    QByteArray m_bytes;
    QString m_text;
};

void loadDisplays(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    RowReader select(
        db,
        QStringLiteral(
            "SELECT Tab_DisplayInfo.DI_ID,Tab_DisplayInfo.DI_Name,Tab_DisplayInfo.GI_ID,Tab_GroupInfo.GI_Name,"
            "Tab_DisplayInfo.DI_IP,Tab_DisplayInfo.DI_OnTime,Tab_DisplayInfo.DI_IsNet,"
            "Tab_DisplaySeen.DS_LastOnline FROM ((Tab_DisplayInfo LEFT JOIN Tab_GroupInfo ON "
            "Tab_DisplayInfo.GI_ID=Tab_GroupInfo.GI_ID) LEFT JOIN Tab_DisplaySeen ON "
            "Tab_DisplayInfo.DI_ID=Tab_DisplaySeen.DI_ID) ORDER BY Tab_DisplayInfo.DI_ID"));
    while (select.next())
        snapshot.displays.push_back({select.integer(0), select.text(1), select.integer(2), select.text(3),
                                     select.text(4), select.text(5), select.integer(6), select.text(7)});
}

// The links in program order, merged with the programs in program order: on SQLite each is read by
// an index alone, where looking up each link's program would read the program's row with its
// archives. A program shown on many displays is hashed once; links to no program are left out. The
// links are then put in play order.
void loadLinks(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    struct ProgramLink
    {
        int programId;
        int displayId;
    };
    std::vector<ProgramLink> links;
    RowReader linkRows(
        db, QStringLiteral("SELECT PI_ID,DI_ID FROM Tab_ProgramAttach WHERE PI_ID IS NOT NULL ORDER BY PI_ID"));
    while (linkRows.next())
        links.push_back({linkRows.integer(0), linkRows.integer(1)});

    constexpr int kContentColumn = 4;
    RowReader programs(
        db,
        QStringLiteral("SELECT Tab_ProgramInfo.PI_ID,Tab_ProgramInfo.PI_LineSpace,"
                       "CASE WHEN Tab_ProgramInfo.Custom2=? THEN 1 ELSE 0 END,Tab_ProgramInfo.PI_Matter,%1 "
                       "FROM Tab_ProgramInfo WHERE Tab_ProgramInfo.PI_ID IS NOT NULL ORDER BY Tab_ProgramInfo.PI_ID")
            .arg(DeliveryContent::programColumns(db)),
        {TaskWords::kRecycleBin});
    snapshot.links.reserve(links.size());
    auto link = links.cbegin();
    while (link != links.cend() && programs.next()) {
        const int programId = programs.integer(0);
        while (link != links.cend() && link->programId < programId)
            ++link;
        if (link == links.cend() || link->programId != programId)
            continue;
        const int lineSpace = programs.integer(1);
        const bool recycled = programs.integer(2) == 1;
        const QString matter = programs.text(3);
        const QString hash = DeliveryContent::programHash(DeliveryContent::programAt(programs, kContentColumn));
        for (; link != links.cend() && link->programId == programId; ++link)
            snapshot.links.push_back({link->displayId, programId, matter, hash, lineSpace, recycled});
    }
    std::sort(
        snapshot.links.begin(), snapshot.links.end(), [](const FleetSnapshot::Link &a, const FleetSnapshot::Link &b) {
            return std::tie(a.displayId, a.lineSpace, a.programId) < std::tie(b.displayId, b.lineSpace, b.programId);
        });
}

// The newest acknowledged entry of each item: a display holds what it was sent last, so an older
// delivery of the content expected now does not count. The entries come newest first within each
// item, from the index on the items alone.
void loadDeliveries(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    RowReader select(db,
                     QStringLiteral("SELECT DI_ID,PI_CMD,PI_ID,DH_Hash,DH_AckAt,DH_ReceivedAt FROM Tab_DeliveryHistory "
                                    "WHERE DH_AckAt IS NOT NULL AND PI_CMD IN (?,?,?,?) "
                                    "ORDER BY DI_ID DESC,PI_CMD DESC,PI_ID DESC,DH_ID DESC"),
                     {TaskCommand::Program, TaskCommand::PlayList, TaskCommand::Schedule, TaskCommand::Brightness});
    RepeatedText acknowledgedAt;
    RepeatedText receivedAt;
    while (select.next()) {
        const FleetItemKey item{select.integer(0), select.integer(1), select.integer(2)};
        if (!snapshot.deliveries.empty() && snapshot.deliveries.back().item() == item)
            continue;
        snapshot.deliveries.push_back({item.displayId, item.cmd, item.programId, select.text(3),
                                       acknowledgedAt.of(select, 4), receivedAt.of(select, 5)});
    }
}

void loadWaiting(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    RowReader select(db, QStringLiteral("SELECT DI_ID,PI_CMD,PI_ID FROM TabTasklist WHERE SubmitState<>?"),
                     {TaskWords::kSubmitted});
    while (select.next())
        snapshot.waiting.push_back({select.integer(0), select.integer(1), select.integer(2)});
}

} // namespace

FleetSnapshot FleetSnapshot::load(const QSqlDatabase &db)
{
    // A sender's commit between the deliveries and the waiting rows would otherwise show a row
    // just acknowledged as neither delivered nor waiting: missing.
    const ReadSnapshot snapshot(db);
    return readParts(db, {});
}

FleetSnapshot FleetSnapshot::readParts(const QSqlDatabase &db, const std::function<void()> &betweenReads)
{
    FleetSnapshot snapshot;
    const auto readsDone = [&betweenReads] {
        if (betweenReads)
            betweenReads();
    };
    loadDisplays(db, snapshot);
    readsDone();
    loadLinks(db, snapshot);
    readsDone();
    loadDeliveries(db, snapshot);
    readsDone();
    loadWaiting(db, snapshot);
    return snapshot;
}

#include "transmission/fleet/FleetSnapshot.h"

#include "data/SqlStatement.h"
#include "transmission/sending/DeliveryContent.h"
#include "transmission/sending/TaskCommand.h"
#include "transmission/sending/TaskWords.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace {

void loadDisplays(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    SqlStatement select(db, QStringLiteral(
                                "SELECT Tab_DisplayInfo.DI_ID,Tab_DisplayInfo.DI_Name,Tab_DisplayInfo.GI_ID,Tab_GroupInfo.GI_Name,"
                                "Tab_DisplayInfo.DI_IP,Tab_DisplayInfo.DI_OnTime,Tab_DisplayInfo.DI_IsNet,"
                                "Tab_DisplaySeen.DS_LastOnline FROM ((Tab_DisplayInfo LEFT JOIN Tab_GroupInfo ON "
                                "Tab_DisplayInfo.GI_ID=Tab_GroupInfo.GI_ID) LEFT JOIN Tab_DisplaySeen ON "
                                "Tab_DisplayInfo.DI_ID=Tab_DisplaySeen.DI_ID) ORDER BY Tab_DisplayInfo.DI_ID"));
    select.exec();
    while (select.next())
        snapshot.displays.push_back({select.value(0).toInt(), select.value(1).toString(), select.value(2).toInt(),
                                     select.value(3).toString(), select.value(4).toString(), select.value(5).toString(),
                                     select.value(6).toInt(), select.value(7).toString()});
}

// Links and programs are read apart and put in play order here: a program shown on many displays
// is read and hashed once, and the database sorts nothing.
void loadLinks(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    SqlStatement links(db, QStringLiteral("SELECT Tab_ProgramAttach.DI_ID,Tab_ProgramInfo.PI_ID,Tab_ProgramInfo.PI_LineSpace,"
                                          "CASE WHEN Tab_ProgramInfo.Custom2=? THEN 1 ELSE 0 END FROM (Tab_ProgramAttach "
                                          "INNER JOIN Tab_ProgramInfo ON Tab_ProgramAttach.PI_ID=Tab_ProgramInfo.PI_ID)"));
    links.bind(TaskWords::kRecycleBin).exec();
    while (links.next())
        snapshot.links.push_back({links.value(0).toInt(), links.value(1).toInt(), QString(), links.value(2).toInt(),
                                  links.value(3).toInt() == 1});
    std::sort(snapshot.links.begin(), snapshot.links.end(), [](const FleetSnapshot::Link &a, const FleetSnapshot::Link &b) {
        return std::tie(a.displayId, a.lineSpace, a.programId) < std::tie(b.displayId, b.lineSpace, b.programId);
    });
}

void loadPrograms(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    constexpr int kContentColumn = 2;
    SqlStatement programs(db, QStringLiteral("SELECT Tab_ProgramInfo.PI_ID,Tab_ProgramInfo.PI_Matter,%1 FROM Tab_ProgramInfo "
                                             "WHERE PI_ID IN (SELECT PI_ID FROM Tab_ProgramAttach)")
                                  .arg(DeliveryContent::programColumns(db)));
    programs.exec();
    std::unordered_map<int, QString> matters;
    matters.reserve(snapshot.links.size());
    snapshot.programHashes.reserve(snapshot.links.size());
    while (programs.next()) {
        const int programId = programs.value(0).toInt();
        matters.emplace(programId, programs.value(1).toString());
        snapshot.programHashes.emplace(programId,
                                       DeliveryContent::programHash(DeliveryContent::programAt(programs, kContentColumn)));
    }
    for (FleetSnapshot::Link &link : snapshot.links)
        link.matter = matters[link.programId];
}

// The newest acknowledged entry of each item, chosen by the database: a display holds what it was
// sent last, so an older delivery of the content expected now does not count.
void loadDeliveries(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    SqlStatement select(db, QStringLiteral("SELECT Tab_DeliveryHistory.DI_ID,Tab_DeliveryHistory.PI_CMD,Tab_DeliveryHistory.PI_ID,"
                                           "Tab_DeliveryHistory.DH_Hash,Tab_DeliveryHistory.DH_AckAt,Tab_DeliveryHistory.DH_ReceivedAt "
                                           "FROM Tab_DeliveryHistory INNER JOIN (SELECT MAX(DH_ID) AS Newest FROM Tab_DeliveryHistory "
                                           "WHERE DH_AckAt IS NOT NULL AND PI_CMD IN (?,?,?,?) GROUP BY DI_ID,PI_CMD,PI_ID) "
                                           "Newest ON Tab_DeliveryHistory.DH_ID=Newest.Newest"));
    select.bindAll({TaskCommand::Program, TaskCommand::PlayList, TaskCommand::Schedule, TaskCommand::Brightness}).exec();
    while (select.next())
        snapshot.deliveries.push_back({select.value(0).toInt(), select.value(1).toInt(), select.value(2).toInt(),
                                       select.value(3).toString(), select.value(4).toString(), select.value(5).toString()});
}

void loadWaiting(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    SqlStatement select(db, QStringLiteral("SELECT DI_ID,PI_CMD,PI_ID FROM TabTasklist WHERE SubmitState<>?"));
    select.bind(TaskWords::kSubmitted).exec();
    while (select.next())
        snapshot.waiting.push_back({select.value(0).toInt(), select.value(1).toInt(), select.value(2).toInt()});
}

} // namespace

FleetSnapshot FleetSnapshot::load(const QSqlDatabase &db)
{
    FleetSnapshot snapshot;
    loadDisplays(db, snapshot);
    loadLinks(db, snapshot);
    loadPrograms(db, snapshot);
    loadDeliveries(db, snapshot);
    loadWaiting(db, snapshot);
    return snapshot;
}

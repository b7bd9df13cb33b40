#include "transmission/fleet/FleetSnapshot.h"

#include "data/SqlStatement.h"
#include "transmission/sending/DeliveryContent.h"
#include "transmission/sending/TaskCommand.h"
#include "transmission/sending/TaskWords.h"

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

void loadLinks(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    constexpr int kContentColumn = 5;
    SqlStatement select(db, QStringLiteral("SELECT Tab_ProgramAttach.DI_ID,Tab_ProgramInfo.PI_ID,Tab_ProgramInfo.PI_Matter,"
                                           "Tab_ProgramInfo.PI_LineSpace,Tab_ProgramInfo.Custom2,%1 FROM (Tab_ProgramAttach "
                                           "INNER JOIN Tab_ProgramInfo ON Tab_ProgramAttach.PI_ID=Tab_ProgramInfo.PI_ID) "
                                           "ORDER BY Tab_ProgramAttach.DI_ID,Tab_ProgramInfo.PI_LineSpace")
                                .arg(DeliveryContent::programColumns()));
    select.exec();
    while (select.next()) {
        const int programId = select.value(1).toInt();
        snapshot.links.push_back({select.value(0).toInt(), programId, select.value(2).toString(), select.value(3).toInt(),
                                  select.value(4).toString() == TaskWords::kRecycleBin});
        if (!snapshot.programHashes.count(programId))
            snapshot.programHashes.emplace(
                programId, DeliveryContent::programHash(DeliveryContent::programAt(select, kContentColumn)));
    }
}

void loadDeliveries(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    SqlStatement select(db, QStringLiteral("SELECT DI_ID,PI_CMD,PI_ID,DH_Hash,MAX(DH_AckAt),MAX(DH_ReceivedAt) FROM "
                                           "Tab_DeliveryHistory WHERE DH_AckAt IS NOT NULL AND PI_CMD IN (?,?,?,?) "
                                           "GROUP BY DI_ID,PI_CMD,PI_ID,DH_Hash"));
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
    loadDeliveries(db, snapshot);
    loadWaiting(db, snapshot);
    return snapshot;
}

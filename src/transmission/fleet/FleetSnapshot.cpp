#include "transmission/fleet/FleetSnapshot.h"

#include "data/RowReader.h"
#include "transmission/sending/DeliveryContent.h"
#include "transmission/sending/TaskCommand.h"
#include "transmission/sending/TaskWords.h"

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
    RowReader select(db, QStringLiteral(
                             "SELECT Tab_DisplayInfo.DI_ID,Tab_DisplayInfo.DI_Name,Tab_DisplayInfo.GI_ID,Tab_GroupInfo.GI_Name,"
                             "Tab_DisplayInfo.DI_IP,Tab_DisplayInfo.DI_OnTime,Tab_DisplayInfo.DI_IsNet,"
                             "Tab_DisplaySeen.DS_LastOnline FROM ((Tab_DisplayInfo LEFT JOIN Tab_GroupInfo ON "
                             "Tab_DisplayInfo.GI_ID=Tab_GroupInfo.GI_ID) LEFT JOIN Tab_DisplaySeen ON "
                             "Tab_DisplayInfo.DI_ID=Tab_DisplaySeen.DI_ID) ORDER BY Tab_DisplayInfo.DI_ID"));
    while (select.next())
        snapshot.displays.push_back({select.integer(0), select.text(1), select.integer(2), select.text(3), select.text(4),
                                     select.text(5), select.integer(6), select.text(7)});
}

// Each link comes with its program's columns, in program order: a program shown on many displays
// is hashed on its first row only, and links are put in play order here.
void loadLinks(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    constexpr int kContentColumn = 5;
    RowReader links(db,
                    QStringLiteral("SELECT Tab_ProgramAttach.DI_ID,Tab_ProgramInfo.PI_ID,Tab_ProgramInfo.PI_LineSpace,"
                                   "CASE WHEN Tab_ProgramInfo.Custom2=? THEN 1 ELSE 0 END,Tab_ProgramInfo.PI_Matter,%1 "
                                   "FROM (Tab_ProgramAttach INNER JOIN Tab_ProgramInfo ON "
                                   "Tab_ProgramAttach.PI_ID=Tab_ProgramInfo.PI_ID) ORDER BY Tab_ProgramAttach.PI_ID")
                        .arg(DeliveryContent::programColumns(db)),
                    {TaskWords::kRecycleBin});
    while (links.next()) {
        FleetSnapshot::Link link{links.integer(0), links.integer(1), {}, {}, links.integer(2), links.integer(3) == 1};
        if (!snapshot.links.empty() && snapshot.links.back().programId == link.programId) {
            link.matter = snapshot.links.back().matter;
            link.hash = snapshot.links.back().hash;
        } else {
            link.matter = links.text(4);
            link.hash = DeliveryContent::programHash(DeliveryContent::programAt(links, kContentColumn));
        }
        snapshot.links.push_back(std::move(link));
    }
    std::sort(snapshot.links.begin(), snapshot.links.end(), [](const FleetSnapshot::Link &a, const FleetSnapshot::Link &b) {
        return std::tie(a.displayId, a.lineSpace, a.programId) < std::tie(b.displayId, b.lineSpace, b.programId);
    });
}

// The newest acknowledged entry of each item, chosen by the database: a display holds what it was
// sent last, so an older delivery of the content expected now does not count.
void loadDeliveries(const QSqlDatabase &db, FleetSnapshot &snapshot)
{
    RowReader select(db,
                     QStringLiteral("SELECT Tab_DeliveryHistory.DI_ID,Tab_DeliveryHistory.PI_CMD,Tab_DeliveryHistory.PI_ID,"
                                    "Tab_DeliveryHistory.DH_Hash,Tab_DeliveryHistory.DH_AckAt,Tab_DeliveryHistory.DH_ReceivedAt "
                                    "FROM Tab_DeliveryHistory INNER JOIN (SELECT MAX(DH_ID) AS Newest FROM Tab_DeliveryHistory "
                                    "WHERE DH_AckAt IS NOT NULL AND PI_CMD IN (?,?,?,?) GROUP BY DI_ID,PI_CMD,PI_ID) "
                                    "Newest ON Tab_DeliveryHistory.DH_ID=Newest.Newest"),
                     {TaskCommand::Program, TaskCommand::PlayList, TaskCommand::Schedule, TaskCommand::Brightness});
    RepeatedText acknowledgedAt;
    RepeatedText receivedAt;
    while (select.next())
        snapshot.deliveries.push_back({select.integer(0), select.integer(1), select.integer(2), select.text(3),
                                       acknowledgedAt.of(select, 4), receivedAt.of(select, 5)});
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
    FleetSnapshot snapshot;
    loadDisplays(db, snapshot);
    loadLinks(db, snapshot);
    loadDeliveries(db, snapshot);
    loadWaiting(db, snapshot);
    return snapshot;
}

#include "displays/DisplayStore.h"

#include "data/IdHelpers.h"
#include "data/SqlStatement.h"

#include <QSqlRecord>

namespace {

// Columns the editor has no field for; written the same way on every save.
constexpr int kIsScl = 0;
constexpr int kBaudrate = 0;
constexpr int kDelay = 0;
constexpr int kIsOnOff = 3;
constexpr int kAuditing = 0;
const QString kSpecial = QStringLiteral("否");
constexpr int kPortOfNewDisplay = 27694;
constexpr int kPortOfSavedDisplay = 5005;

} // namespace

DisplayStore::DisplayStore(const QSqlDatabase &db)
    : m_db(db)
{
}

std::optional<DisplayRecord> DisplayStore::load(int displayId) const
{
    SqlStatement row(m_db, QStringLiteral("select * from Tab_DisplayInfo where DI_ID=?"));
    row.bind(displayId).exec();
    if (!row.next())
        return std::nullopt;
    return read(row);
}

std::optional<int> DisplayStore::idByName(const QString &name) const
{
    SqlStatement row(m_db, QStringLiteral("select * from Tab_DisplayInfo where DI_Name=?"));
    row.bind(name).exec();
    if (!row.next())
        return std::nullopt;
    return row.intValue(QStringLiteral("DI_ID"));
}

bool DisplayStore::nameTaken(const QString &name, std::optional<int> exceptId) const
{
    if (!exceptId)
        return idByName(name).has_value();
    return SqlStatement::exists(m_db, QStringLiteral("select * from Tab_DisplayInfo where DI_Name=? and DI_ID<>?"),
                                {name, *exceptId});
}

bool DisplayStore::gprsNumberTaken(const QString &gprsNumber) const
{
    return SqlStatement::exists(m_db, QStringLiteral("select * from Tab_DisplayInfo where DI_IP=?"), {gprsNumber});
}

int DisplayStore::nextId() const
{
    return NextTableId(m_db, QStringLiteral("Tab_DisplayInfo"), QStringLiteral("DI_ID"));
}

void DisplayStore::insert(const DisplayRecord &r) const
{
    SqlStatement::execute(
        m_db,
        QStringLiteral("insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IsSCL,DI_IsNet,DI_IP,DI_Port,DI_Baudrate,"
                       "DI_Width,DI_Height,DI_Delay,DI_IsOnOff,DI_OnTime,DI_OffTime,DI_Auditing,DI_ComTrueIP,DI_Company,"
                       "DI_Special) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {r.id, r.groupId, r.name, kIsScl, r.brightness, r.gprsNumber, kPortOfNewDisplay, kBaudrate, r.width, r.height,
         kDelay, kIsOnOff, r.schedule, r.installPlace, kAuditing, r.mobileNumber, r.remark, kSpecial});
}

void DisplayStore::update(const DisplayRecord &r) const
{
    SqlStatement::execute(
        m_db,
        QStringLiteral("update Tab_Displayinfo set GI_ID=?,DI_Name=?,DI_IsSCL=?,DI_IsNet=?,DI_IP=?,DI_Baudrate=?,"
                       "DI_Width=?,DI_Height=?,DI_Port=?,DI_Delay=?,DI_IsOnOff=?,DI_OnTime=?,DI_OffTime=?,"
                       "DI_Auditing=?,DI_ComTrueIP=?,DI_Company=?,DI_Special=? where DI_ID=?"),
        {r.groupId, r.name, kIsScl, r.brightness, r.gprsNumber, kBaudrate, r.width, r.height, kPortOfSavedDisplay,
         kDelay, kIsOnOff, r.schedule, r.installPlace, kAuditing, r.mobileNumber, r.remark, kSpecial, r.id});
}

void DisplayStore::setScheduleOfAll(const QString &schedule) const
{
    SqlStatement::execute(m_db, QStringLiteral("update Tab_Displayinfo SET DI_OnTime=?"), {schedule});
}

void DisplayStore::setBrightnessOfAll(int brightness) const
{
    SqlStatement::execute(m_db, QStringLiteral("update Tab_Displayinfo SET DI_IsNet=?"), {brightness});
}

DisplayRecord DisplayStore::read(SqlStatement &row)
{
    // One record per row holds every value; looking each column up through the statement would
    // rebuild it per value, which dominates reading the whole register for the tree.
    const QSqlRecord values = row.query().record();
    const auto text = [&values](const char *column) { return values.value(QLatin1String(column)).toString(); };
    const auto number = [&values](const char *column) { return values.value(QLatin1String(column)).toInt(); };
    DisplayRecord r;
    r.id = number("DI_ID");
    r.groupId = number("GI_ID");
    r.name = text("DI_Name");
    r.gprsNumber = text("DI_IP");
    r.width = number("DI_Width");
    r.height = number("DI_Height");
    r.brightness = number("DI_IsNet");
    r.schedule = text("DI_OnTime");
    r.installPlace = text("DI_OffTime");
    r.mobileNumber = text("DI_ComTrueIP");
    r.remark = text("DI_Company");
    return r;
}

/*
 * Reads and writes Tab_DisplayInfo rows through SqlStatement, turning them into DisplayRecord with
 * the help of DisplayColumns. Columns the record lacks get the fixed values below on every insert
 * and update. insertNew hands nextId and insert to InsertWithNewId, and the bulk setters change
 * one column of every row.
 */
#include "displays/DisplayStore.h"

#include "data/IdHelpers.h"
#include "data/SqlStatement.h"
#include "displays/DisplayColumns.h"

namespace {

// Columns the editor has no field for; written the same way on every save.
constexpr int kIsScl = 0;
constexpr int kBaudrate = 0;
constexpr int kDelay = 0;
constexpr int kIsOnOff = 3;
constexpr int kAuditing = 0;
const QString kSpecial = QStringLiteral("否");
// New rows get kPortOfNewDisplay, and every update overwrites DI_Port with kPortOfSavedDisplay, so
// a display's port changes at its first save.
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
    // Column positions are looked up on the first row, and DisplayColumns throws DbError when any
    // column is missing.
    return read(row, DisplayColumns(row));
}

std::optional<int> DisplayStore::idByName(const QString &name) const
{
    SqlStatement row(m_db, QStringLiteral("select * from Tab_DisplayInfo where DI_Name=?"));
    row.bind(name).exec();
    if (!row.next())
        return std::nullopt;
    // With several rows of that name, only the id of the first row read is given.
    return row.intValue(QStringLiteral("DI_ID"));
}

bool DisplayStore::nameTaken(const QString &name, std::optional<int> exceptId) const
{
    // Without an id to exclude, any row with the name counts; with one, that display's own row is
    // left out, so keeping its own name is not a clash.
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
    // The eighteen values sit at their columns' positions in the list, so reordering one list
    // without the other shifts data into the wrong columns.
    SqlStatement::execute(
        m_db,
        QStringLiteral(
            "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IsSCL,DI_IsNet,DI_IP,DI_Port,DI_Baudrate,"
            "DI_Width,DI_Height,DI_Delay,DI_IsOnOff,DI_OnTime,DI_OffTime,DI_Auditing,DI_ComTrueIP,DI_Company,"
            "DI_Special) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {r.id, r.groupId, r.name, kIsScl, r.brightness, r.gprsNumber, kPortOfNewDisplay, kBaudrate, r.width, r.height,
         kDelay, kIsOnOff, r.schedule, r.installPlace, kAuditing, r.mobileNumber, r.remark, kSpecial});
}

int DisplayStore::insertNew(DisplayRecord record) const
{
    return InsertWithNewId([this] { return nextId(); },
                           [this, &record](int id) {
                               // record is taken by value, so the id set on each attempt does not
                               // reach the caller's record.
                               record.id = id;
                               insert(record);
                           });
}

void DisplayStore::update(const DisplayRecord &r) const
{
    // The order here differs from insert's: DI_Baudrate comes before DI_Width, DI_Port comes after
    // DI_Height, and r.id binds last, for the where clause.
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
    // There is no where clause, so every display gets the same schedule.
    SqlStatement::execute(m_db, QStringLiteral("update Tab_Displayinfo SET DI_OnTime=?"), {schedule});
}

int DisplayStore::count() const
{
    // firstInteger gives 0 when there is no row, but COUNT(*) always yields one row.
    return SqlStatement(m_db, QStringLiteral("SELECT COUNT(*) FROM Tab_DisplayInfo")).firstInteger();
}

void DisplayStore::setBrightnessOfAll(int brightness) const
{
    SqlStatement::execute(m_db, QStringLiteral("update Tab_Displayinfo SET DI_IsNet=?"), {brightness});
}

// Values are read by index from at, so the row must come from a select whose record at was built
// from; NULL values convert to 0 or an empty text.
DisplayRecord DisplayStore::read(const SqlStatement &row, const DisplayColumns &at)
{
    DisplayRecord r;
    r.id = row.value(at.id).toInt();
    r.groupId = row.value(at.groupId).toInt();
    r.name = row.value(at.name).toString();
    r.gprsNumber = row.value(at.gprsNumber).toString();
    r.width = row.value(at.width).toInt();
    r.height = row.value(at.height).toInt();
    r.brightness = row.value(at.brightness).toInt();
    r.schedule = row.value(at.schedule).toString();
    r.installPlace = row.value(at.installPlace).toString();
    r.mobileNumber = row.value(at.mobileNumber).toString();
    r.remark = row.value(at.remark).toString();
    return r;
}

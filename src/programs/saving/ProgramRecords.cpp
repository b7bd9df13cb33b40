/*
 * Holds the SQL the program editor runs against Tab_ProgramInfo and Tab_ProgramAttach, with every
 * statement going through SqlStatement and positional placeholders. The lookups answer whether a
 * name, number or play position is taken, what a program row holds, and which displays a program
 * is linked to. The writes insert or update a program row and insert, reset or delete its display
 * links. Each insert or update writes fixed status texts from the constants below into state and
 * Custom columns, so a saved program and its links return to those initial states.
 */
#include "programs/saving/ProgramRecords.h"

#include "data/SqlStatement.h"

namespace {

// Fixed status texts. kNotSubmitted and kNotReceived go into a link's submit and send states,
// kNotUploaded into Custom1 of both tables, and kNormal into a program's Custom2.
const QString kNotSubmitted = QStringLiteral("未提交");
const QString kNotReceived = QStringLiteral("未接收");
const QString kNotUploaded = QStringLiteral("未上传");
const QString kNormal = QStringLiteral("正常");

} // namespace

ProgramRecords::ProgramRecords(const QSqlDatabase &db)
    : m_db(db)
{
}

std::optional<QSqlRecord> ProgramRecords::programRow(int programId) const
{
    SqlStatement select(m_db, QStringLiteral("SELECT * FROM Tab_ProgramInfo WHERE PI_ID=?"));
    select.bind(programId).exec();
    // Returns the first row the query gives, or nullopt when there is none.
    if (!select.next())
        return std::nullopt;
    return select.query().record();
}

bool ProgramRecords::nameExists(const QString &name) const
{
    return SqlStatement::exists(m_db, QStringLiteral("SELECT PI_Matter FROM Tab_ProgramInfo WHERE PI_Matter=?"),
                                {name});
}

bool ProgramRecords::numberExists(int number) const
{
    return SqlStatement::exists(m_db, QStringLiteral("select PI_Single from Tab_ProgramInfo where PI_Single=?"),
                                {number});
}

bool ProgramRecords::playPositionExists(int lineSpace) const
{
    return SqlStatement::exists(m_db, QStringLiteral("select PI_LineSpace from Tab_ProgramInfo where PI_LineSpace=?"),
                                {lineSpace});
}

int ProgramRecords::MaxOrderIdOfDisplay(int displayId) const
{
    SqlStatement max(m_db, QStringLiteral("Select max(PA_OrderID)As PA_OrderID from Tab_ProgramAttach where DI_ID=?"));
    max.bind(displayId).exec();
    // max over no rows still yields one row holding NULL, which toInt turns into 0. Example: links
    // with order ids 1, 2 and 5 give 5, and no links give 0.
    return max.next() ? max.value(0).toInt() : 0;
}

bool ProgramRecords::linkExists(int displayId, int programId) const
{
    return SqlStatement::exists(m_db, QStringLiteral("select * from Tab_ProgramAttach where DI_ID=? and PI_ID=?"),
                                {displayId, programId});
}

QList<int> ProgramRecords::linkedDisplays(int programId) const
{
    SqlStatement links(m_db, QStringLiteral("SELECT * FROM Tab_ProgramAttach WHERE PI_ID=?"));
    links.bind(programId).exec();
    QList<int> displays;
    while (links.next())
        displays.append(links.intValue(QStringLiteral("DI_ID")));
    return displays;
}

void ProgramRecords::insertProgram(int programId, const ProgramRow &row, const QString &savedAt) const
{
    // PI_PlaceRAL and PI_PlaceUAD are fixed at 0 in the statement, which leaves 17 placeholders
    // matched by position to the 17 values. A new column needs a placeholder and a value at the
    // same position.
    SqlStatement::execute(
        m_db,
        QStringLiteral("insert into Tab_ProgramInfo (PI_ID,PI_Width,PI_Height,PI_EnterModel,PI_Step,PI_StayTime,"
                       "PI_Single,PI_LineSpace,PI_PlaceRAL,PI_PlaceUAD,PI_Matter,PI_DateTime,StartDate,StartTime,"
                       "EndDate,EndTime,IsSend,Custom1,Custom2) VALUES (?,?,?,?,?,?,?,?,0,0,?,?,?,?,?,?,?,?,?)"),
        {programId, row.width, row.height, row.enterModel, row.step, row.stayTime, row.number, row.lineSpace, row.name,
         savedAt, row.startDate, row.startTime, row.endDate, row.endTime, row.isSend, kNotUploaded, kNormal});
}

bool ProgramRecords::updateProgram(int programId, const ProgramRow &row, const QString &savedAt) const
{
    // Width, height and PI_LineSpace are not in the SET list, so they keep the values the insert
    // gave them. programId is bound last, for the WHERE clause.
    SqlStatement update(
        m_db,
        QStringLiteral("update Tab_ProgramInfo set PI_Matter=?,PI_EnterModel=?,PI_Step=?,PI_StayTime=?,PI_DateTime=?,"
                       "StartDate=?,StartTime=?,EndDate=?,EndTime=?,PI_Single=?,IsSend=?,Custom1=?,Custom2=? "
                       "WHERE PI_ID=?"));
    update.bindAll({row.name, row.enterModel, row.step, row.stayTime, savedAt, row.startDate, row.startTime,
                    row.endDate, row.endTime, row.number, row.isSend, kNotUploaded, kNormal, programId});
    // Zero affected rows is taken to mean the row is gone.
    return update.exec().numRowsAffected() > 0;
}

void ProgramRecords::insertLink(int programId, int displayId, int orderId) const
{
    // A new link starts with PA_Auditing 1 and PA_Updated 0 from the statement. The three status
    // texts are bound after the order id.
    SqlStatement::execute(m_db,
                          QStringLiteral("insert into Tab_ProgramAttach (PI_ID,DI_ID,PA_OrderID,PA_Auditing,PA_Updated,"
                                         "PA_SubmitState,PA_SendState,Custom1)values (?,?,?,1,0,?,?,?)"),
                          {programId, displayId, orderId, kNotSubmitted, kNotReceived, kNotUploaded});
}

void ProgramRecords::resetLink(int displayId, int programId) const
{
    // Sets the same three status fields as insertLink back to their initial texts and leaves the
    // order id and audit flags alone. The display id comes first here, unlike in insertLink.
    SqlStatement::execute(m_db,
                          QStringLiteral("update Tab_ProgramAttach set PA_SendState=?,PA_SubmitState=?,Custom1=? "
                                         "where DI_ID=? and PI_ID=?"),
                          {kNotReceived, kNotSubmitted, kNotUploaded, displayId, programId});
}

void ProgramRecords::deleteLink(int displayId, int programId) const
{
    SqlStatement::execute(m_db, QStringLiteral("DELETE FROM Tab_ProgramAttach WHERE DI_ID=? and PI_ID=?"),
                          {displayId, programId});
}

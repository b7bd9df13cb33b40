/*
 * Seeds an empty local database with demo data: one group, one display per number from
 * DemoFleet::onlineNumbers, and one picture program linked to all of those displays. fill refuses
 * when any display, group or program row exists. It then inserts the group and the displays in one
 * write transaction, committed before the program is saved through NewProgram.
 */
#include "DemoRegister.h"

#include "NewProgram.h"

#include "DemoFleet.h"

#include "common/AppError.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "data/Transaction.h"
#include "displays/DisplayStore.h"
#include "displays/GroupStore.h"
#include "displays/OnOffSchedule.h"
#include "programs/PictureDocument.h"

#include <QImage>
#include <QTextDocument>

const QString DemoRegister::kGroupName = QStringLiteral("演示分组");
const QString DemoRegister::kProgramName = QStringLiteral("演示节目");
const QString DemoRegister::kRemark = QStringLiteral("演示数据，可删除");

namespace {

const QString kPicture = QStringLiteral(":/demo/demo-program.png");

bool registerEmpty(const QSqlDatabase &db)
{
    // A single row in any of the three tables blocks the fill.
    for (const char *table : {"Tab_DisplayInfo", "Tab_GroupInfo", "Tab_ProgramInfo"})
        if (SqlStatement::exists(db, QStringLiteral("select * from ") + QLatin1String(table)))
            return false;
    return true;
}

} // namespace

bool DemoRegister::wanted()
{
    // An unset variable reads as empty, so only exactly "0" turns it off.
    return qEnvironmentVariable("MARQUEELINK_DEMO") != QLatin1String("0");
}

void DemoRegister::fill()
{
    if (!registerEmpty(Database::local()))
        throw AppError(QStringLiteral("数据库中已有显示屏、分组或节目，未填入演示数据。"));
    addProgram(addDisplays());
}

QList<int> DemoRegister::addDisplays()
{
    const QSqlDatabase db = Database::local();
    // The group and the displays are inserted under one write transaction, committed before
    // addProgram runs.
    Transaction transaction(db, Transaction::Lock::Write);
    const GroupStore groups(db);
    const GroupRow group{groups.nextId(), kGroupName, 0};
    groups.insert(group);
    const DisplayStore displays(db);
    QList<int> ids;
    for (const QString &number : DemoFleet::onlineNumbers()) {
        DisplayRecord display;
        // nextId is called again after each insert, so each display asks for its own id.
        display.id = displays.nextId();
        display.groupId = group.id;
        // The last three characters of the number name the display, e.g. a number ending in 123
        // gives 演示屏123.
        display.name = QStringLiteral("演示屏") + number.right(3);
        display.gprsNumber = number;
        // Empty slots give the default schedule, as scheduleOf("") does for a new display.
        display.schedule = OnOffSchedule::build({});
        display.remark = kRemark;
        displays.insert(display);
        ids.append(display.id);
    }
    transaction.commit();
    return ids;
}

void DemoRegister::addProgram(const QList<int> &displayIds)
{
    const QImage picture(kPicture);
    if (picture.isNull())
        throw AppError(QStringLiteral("缺少演示图片：") + kPicture);
    QTextDocument document;
    PictureDocument::fill(document, picture);
    // front() requires at least one display; the first id is given to NewProgram, and all ids are
    // linked to the program.
    if (!NewProgram(displayIds.front()).save(kProgramName, document, displayIds))
        throw AppError(QStringLiteral("演示节目保存失败"));
}

/*
 * Builds the ProgramViews under test against the fixture's database and fake tree. Each hook is
 * routed into a public field, so tests can assert what the views asked of the window. The helpers
 * insert programs, displays and links with plain SQL, and read back either the grid's visible
 * order or the stored rows. SetUp fixes the clock before the views exist, and TearDown destroys
 * the views before releasing the clock.
 */
#include "ProgramViewsFixture.h"

#include "common/Clock.h"
#include "data/SqlStatement.h"

const QString ProgramViewsFixture::kOffer = QStringLiteral("是否立即发送：更新播放列表？");

void ProgramViewsFixture::SetUp()
{
    // A fixed now keeps any time-dependent output of the views the same on every run.
    Clock::setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(14, 0)));
    recreateViews();
}

void ProgramViewsFixture::TearDown()
{
    // The views go first, while the fixed clock still holds.
    m_views.reset();
    Clock::setFixedNow(QDateTime());
}

void ProgramViewsFixture::recreateViews()
{
    ProgramViewHooks hooks;
    // Every hook captures this and writes to a field, so tests read counts and lists instead of
    // seeing real windows.
    hooks.commandsEnabled = [this] { return commandsEnabled; };
    hooks.lowerPageIndex = [this] { return lowerPage; };
    hooks.showPreview = [this](int id, bool) { previews << id; };
    hooks.updatePlayList = [this] { ++playListUpdates; };
    hooks.openEditor = [this](const ProgramEditRequest &request) { editorRequests << request; };
    hooks.writeUserLog = [this](const QString &subject, const QString &operation) {
        userLog << subject + QLatin1Char('|') + operation;
    };
    hooks.showStatus = [this](const QString &text) { statusTexts << text; };
    // The old views are destroyed before the new ones are built, so two never coexist.
    m_views.reset();
    m_views = std::make_unique<ProgramViews>(tree, hooks);
    m_views->extendGridMenus();
}

void ProgramViewsFixture::addProgram(int id, int lineSpace, const QString &endDate, const QString &custom2)
{
    // Custom1 always starts with the same marker, which the swap tests expect to change. PI_Single
    // also takes the id, and the size is fixed at 160 by 112.
    SqlStatement::execute(
        database.db(),
        QStringLiteral("insert into Tab_ProgramInfo (PI_ID,PI_Matter,PI_LineSpace,PI_Single,PI_Width,PI_Height,"
                       "EndDate,Custom1,Custom2) values (?,?,?,?,?,?,?,?,?)"),
        {id, QStringLiteral("节目%1").arg(id), lineSpace, id, 160, 112, endDate, QStringLiteral("已上传"), custom2});
}

void ProgramViewsFixture::addDisplay(int id, const QString &name, int width, int height, bool online)
{
    // DI_IP gets a fixed prefix followed by the id padded to four digits; for example, id 1 ends
    // in 0001.
    SqlStatement::execute(
        database.db(),
        QStringLiteral(
            "insert into Tab_DisplayInfo (DI_ID,DI_Name,DI_Width,DI_Height,DI_OffTime,DI_IP) values (?,?,?,?,?,?)"),
        {id, name, width, height, QStringLiteral("路口%1").arg(id),
         QStringLiteral("1380000%1").arg(id, 4, 10, QLatin1Char('0'))});
    ProgramTree::DisplayNode node;
    node.id = id;
    node.name = name;
    node.online = online;
    // Tree nodes follow call order, so nodes[0] is the first display added.
    tree.nodes << node;
}

void ProgramViewsFixture::link(int programId, int displayId)
{
    SqlStatement::execute(database.db(), QStringLiteral("insert into Tab_ProgramAttach (PI_ID,DI_ID) values (?,?)"),
                          {programId, displayId});
}

QStringList ProgramViewsFixture::listedIds()
{
    QStringList ids;
    // Reads PI_ID by column name from the grid's model, so this is the order shown, which may
    // differ from the stored rows.
    const ListGrid &grid = *views().allPrograms().grid();
    for (int row = 0; row < grid.rowCount(); ++row)
        ids << grid.model().text(row, QStringLiteral("PI_ID"));
    return ids;
}

QStringList ProgramViewsFixture::storedOrder()
{
    QStringList order;
    SqlStatement s(database.db(),
                   QStringLiteral("select PI_ID,PI_LineSpace,Custom1 from Tab_ProgramInfo order by PI_ID"));
    s.exec();
    while (s.next())
        order << QStringLiteral("%1:%2:%3").arg(s.value(0).toString(), s.value(1).toString(), s.value(2).toString());
    return order;
}

QStringList ProgramViewsFixture::storedIds(const QString &table)
{
    QStringList ids;
    // The table name is formatted into the SQL, not bound.
    SqlStatement s(database.db(), QStringLiteral("select PI_ID from %1 order by PI_ID").arg(table));
    s.exec();
    while (s.next())
        ids << s.value(0).toString();
    return ids;
}

int ProgramViewsFixture::count(const QString &sql)
{
    SqlStatement s(database.db(), sql);
    s.exec();
    // Returns -1 when the query yields no row.
    return s.next() ? s.value(0).toInt() : -1;
}

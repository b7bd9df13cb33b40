/*
 * Implements the editor test fixture. Its constructor fixes the clock, and each test then opens an
 * editor with openNew or openExisting before using the UI helpers. open installs hooks that serve
 * the fixture's tree as the display tree for saving. The database helpers insert rows into
 * Tab_ProgramInfo and Tab_ProgramAttach and read them back, so tests can check what a save wrote.
 */
#include "EditorFixture.h"

#include "common/Clock.h"
#include "data/SqlStatement.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ui/LedTextEdit.h"
#include "transmission/sending/LedScreen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTextCursor>
#include <QLineEdit>

// Lets googletest print a LinkRow by its fields when an expectation on links fails.
void PrintTo(const LinkRow &link, std::ostream *out)
{
    *out << "{DI_ID " << link.displayId << ", order " << link.orderId << ", " << link.submitState.toStdString() << ", "
         << link.sendState.toStdString() << ", " << link.custom1.toStdString() << ", auditing " << link.auditing
         << ", updated " << link.updated << "}";
}

EditorFixture::EditorFixture()
{
    // A fixed current time keeps the dates and times the editor writes the same on every run.
    Clock::setFixedNow(QDateTime(QDate(2026, 5, 17), QTime(10, 20, 30)));
}

EditorFixture::~EditorFixture()
{
    // The editor is destroyed while the fixed time is still set, and only then is the clock
    // released.
    editor.reset();
    Clock::setFixedNow(QDateTime());
}

TfrmEditInfo &EditorFixture::open()
{
    TfrmEditInfo::Hooks hooks;
    // The hooks capture this and read tree on every call, so selectDisplays still takes effect
    // after the editor is open.
    hooks.displayTreeNodes = [this] { return tree; };
    hooks.displayTreeNodeCount = [this] { return int(tree.size()); };
    editor->setHooks(hooks);
    editor->setLedScreenSource(&LedScreen::forPage);
    editor->show();
    return *editor;
}

TfrmEditInfo &EditorFixture::openNew(int width, int height)
{
    // Assigning a new editor destroys any editor the test opened before.
    editor = std::make_unique<TfrmEditInfo>();
    editor->openNewProgram(width, height);
    return open();
}

TfrmEditInfo &EditorFixture::openExisting(int programId, const QString &name, const QList<int> &linkedDisplays)
{
    editor = std::make_unique<TfrmEditInfo>();
    editor->openExistingProgram(programId, name, 160, 112, linkedDisplays);
    return open();
}

void EditorFixture::addProgram(int programId, const QString &name, int number, const QString &startDate)
{
    // The placeholders bind in order: PI_ID, then PI_Single gets number, PI_LineSpace gets
    // programId again, PI_Matter gets name, and StartDate gets startDate.
    SqlStatement::execute(database.db(),
                          "insert into Tab_ProgramInfo (PI_ID,PI_Width,PI_Height,PI_EnterModel,PI_Step,PI_StayTime,"
                          "PI_Single,PI_LineSpace,PI_Matter,StartDate,StartTime,EndDate,EndTime,IsSend) "
                          "values (?,160,112,5,7,30,?,?,?,?,'08:00:00','2026-12-31','18:30:00','否')",
                          {programId, number, programId, name, startDate});
}

void EditorFixture::addLink(int programId, int displayId, int orderId, const QString &submitState,
                            const QString &sendState)
{
    // Each link starts with PA_Auditing 0, PA_Updated 1 and a fixed Custom1 value.
    SqlStatement::execute(database.db(),
                          "insert into Tab_ProgramAttach (PI_ID,DI_ID,PA_OrderID,PA_Auditing,PA_Updated,"
                          "PA_SubmitState,PA_SendState,Custom1) values (?,?,?,0,1,?,?,'已上传')",
                          {programId, displayId, orderId, submitState, sendState});
}

void EditorFixture::selectDisplays(const QList<int> &displayIds)
{
    // The tree starts with two default nodes, then has one node flagged true for each chosen
    // display, and ends with node 999 flagged false.
    tree = {SaveTargetNode{}, SaveTargetNode{}};
    for (int id : displayIds)
        tree.append({true, id});
    tree.append({false, 999});
}

QList<LinkRow> EditorFixture::links(int programId) const
{
    // Rows are ordered by DI_ID so tests can compare whole lists.
    SqlStatement select(database.db(), "select * from Tab_ProgramAttach where PI_ID=? order by DI_ID");
    select.bind(programId).exec();
    QList<LinkRow> rows;
    while (select.next())
        rows.append({select.intValue("DI_ID"), select.intValue("PA_OrderID"), select.textValue("PA_SubmitState"),
                     select.textValue("PA_SendState"), select.textValue("Custom1"), select.intValue("PA_Auditing"),
                     select.intValue("PA_Updated")});
    return rows;
}

int EditorFixture::programCount() const
{
    SqlStatement count(database.db(), "select count(*) from Tab_ProgramInfo");
    count.exec().next();
    return count.value(0).toInt();
}

QStringList EditorFixture::programNames() const
{
    SqlStatement select(database.db(), "select PI_Matter from Tab_ProgramInfo order by PI_ID");
    select.exec();
    QStringList names;
    while (select.next())
        names << select.value(0).toString();
    return names;
}

void EditorFixture::trigger(const QString &actionName) const
{
    // On failure ASSERT_NE returns only from this helper, and the test itself carries on.
    QAction *action = child<QAction>(actionName);
    ASSERT_NE(action, nullptr);
    action->trigger();
}

void EditorFixture::setName(const QString &name) const
{
    child<QLineEdit>("edt_name")->setText(name);
}

void EditorFixture::blockDocumentFile(int programId) const
{
    // A directory is put where the document file goes, so saving the document to that path fails.
    ASSERT_TRUE(ProgramFilePaths::ensureFolder());
    QFile::remove(ProgramFilePaths(programId).document());
    ASSERT_TRUE(QDir().mkpath(ProgramFilePaths(programId).document() + "/blocker"));
}

void EditorFixture::type(const QString &text) const
{
    for (const QChar c : text) {
        // Each character goes to the edit area as a key press with no key code, carrying only its
        // text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor->editArea(), &press);
    }
}

void EditorFixture::saveGreenAndYellowText(const QString &green, const QString &yellow) const
{
    type(green);
    // Select-all plus Green colours the first text. The caret is then moved to the end with no
    // selection, so Yellow applies only to the text typed after it.
    editor->editArea()->selectAll();
    trigger(QStringLiteral("TBtGreen"));
    QTextCursor cursor = editor->editArea()->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->editArea()->setTextCursor(cursor);
    trigger(QStringLiteral("TBtYellow"));
    type(yellow);
    setName(QStringLiteral("节目"));
    ASSERT_TRUE(editor->TBtSaveClick());
}

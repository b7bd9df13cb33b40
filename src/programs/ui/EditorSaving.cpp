/*
 * Carries out the editor's saves. Each public command passes runSave a call on a ProgramSaver
 * built for the session. The saver in turn calls back through the ProgramSaveHost methods here,
 * which read the form, lock the save commands, show progress and render the page image. m_saving
 * and m_closeRequested are shared with holdClose, so a close asked for during a save waits until
 * the save has ended.
 */
#include "programs/ui/EditorSaving.h"

#include "common/DialogService.h"
#include "common/Notices.h"
#include "common/TextFormat.h"
#include "gui/dialogs/CommandGuard.h"
#include "programs/PageImageRenderer.h"
#include "programs/saving/ProgramSaver.h"
#include "programs/ui/EditorFiles.h"
#include "programs/ui/LedTextEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimeEdit>

EditorSaving::EditorSaving(ProgramEditSession &session, const EditorControls &controls, EditorFiles &files,
                           QWidget &window)
    : m_session(session)
    , m_c(controls)
    , m_files(files)
    , m_window(window)
{
}

bool EditorSaving::save()
{
    // Returns whether the save succeeded.
    return runSave([](ProgramSaver &saver) { return saver.TBtSave(); });
}

void EditorSaving::saveAs()
{
    // Save As is refused until the program has been saved once.
    if (m_session.newProgram) {
        ShowInformationBox(QStringLiteral("请先保存当前节目，再另存为!"));
        return;
    }
    const QString name = DialogService::instance().promptText(QStringLiteral("请输入新的节目名称"),
                                                              QStringLiteral("节目名称"), m_session.currentName);
    // An empty name ends the command without saving.
    if (name.isEmpty())
        return;
    runSave([&name](ProgramSaver &saver) { return saver.SaveProgramAs(name); });
    m_session.modified = false;
}

void EditorSaving::saveForAllSelected()
{
    runSave([](ProgramSaver &saver) { return saver.saveForAllSelected(); });
}

bool EditorSaving::FormCloseQuery()
{
    if (!m_session.modified)
        return true;
    const int answer = DialogService::instance().showMessageBox(
        QStringLiteral("您修改了节目信息，是否保存再退出？"), DialogService::KindConfirm,
        DialogService::Yes | DialogService::No | DialogService::Cancel);
    // Cancel keeps the window open, No closes it without saving, and Yes saves first and then lets
    // it close.
    if (answer == DialogService::Cancel)
        return false;
    if (answer == DialogService::Yes)
        save();
    return true;
}

bool EditorSaving::holdClose()
{
    if (m_saving)
        m_closeRequested = true;
    return m_saving;
}

// Runs one of the saves. While it runs the editor starts no second save and keeps a request to close
// for the save's end, so that no save ever runs inside another.
bool EditorSaving::runSave(const std::function<bool(ProgramSaver &)> &save)
{
    // setProgress keeps processing events, so a second save can arrive while one is running; it is
    // refused with false.
    if (m_saving)
        return false;
    // The rollback also resets the flag on the early return when the operator declines to save.
    const QScopedValueRollback<bool> saving(m_saving, true);
    if (!mayStoreReducedDocument())
        return false;
    bool saved = false;
    CommandGuard::run([&] {
        ProgramSaver saver(m_session, *this);
        saved = save(saver);
    });
    // Dropped parts are forgotten only after a successful save, so that a failed save asks about
    // them again next time.
    if (saved)
        m_files.forgetDroppedParts();
    // The flag is cleared here, before the close, so that a holdClose call made during that close
    // returns false instead of holding the close again.
    m_saving = false;
    if (std::exchange(m_closeRequested, false))
        m_window.close();
    return saved;
}

bool EditorSaving::mayStoreReducedDocument()
{
    if (m_files.droppedParts().isEmpty())
        return true;
    // The question shows droppedParts' text; any answer but Yes stops the save.
    return DialogService::instance().showMessageBox(
               m_files.droppedParts() + QStringLiteral("\n保存后节目中不再有这些部分，是否继续保存？"),
               DialogService::KindConfirm, DialogService::Yes | DialogService::No)
        == DialogService::Yes;
}

// Exit is locked together with the save commands, so the window cannot be left from them in the
// middle of a save.
void EditorSaving::LockSaveCommands()
{
    m_c.TBtSave->setEnabled(false);
    m_c.TBtExit->setEnabled(false);
    m_c.fileMenu->setEnabled(false);
}

void EditorSaving::UnlockSaveCommands()
{
    m_c.TBtSave->setEnabled(true);
    m_c.TBtExit->setEnabled(true);
    m_c.fileMenu->setEnabled(true);
}

QString EditorSaving::nameText() const
{
    return m_c.edt_name->text();
}

void EditorSaving::setNameText(const QString &name)
{
    m_c.edt_name->setText(name);
}

void EditorSaving::focusName()
{
    m_c.edt_name->setFocus();
}

ProgramRow EditorSaving::playAttributes() const
{
    ProgramRow row;
    row.enterModel = m_c.CboModel1->currentIndex();
    row.step = m_c.CboMove1->currentIndex();
    row.stayTime = m_c.EdtTime1->value();
    row.startDate = TextFormat::date(m_c.dtStartDate->date());
    row.startTime = TextFormat::time(m_c.dtStartTime->time());
    row.endDate = TextFormat::date(m_c.dtEndDate->date());
    row.endTime = TextFormat::time(m_c.dtEndTime->time());
    // The send flag is stored as text, either "是" or "否".
    row.isSend = m_c.chk_send->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
    return row;
}

void EditorSaving::beginSave(int progressMaximum)
{
    LockSaveCommands();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_progress = new QProgressBar(m_c.st_info);
    m_progress->setObjectName(QStringLiteral("pb_save"));
    // The maximum is at least 1, because Qt shows a range of 0..0 as a busy indicator.
    m_progress->setRange(0, std::max(progressMaximum, 1));
    m_progress->setValue(0);
    m_progress->setGeometry(m_c.panel3->geometry());
    m_progress->show();
}

void EditorSaving::setProgress(int position)
{
    m_progress->setValue(position);
    // Painting and timers go on; the operator's typing and clicks wait until the save has ended.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void EditorSaving::endSave()
{
    UnlockSaveCommands();
    QApplication::restoreOverrideCursor();
    // The bar is deleted here, so the next beginSave creates a fresh one.
    delete m_progress;
    m_progress = nullptr;
}

const QTextDocument &EditorSaving::document() const
{
    return *m_c.REdit->document();
}

void EditorSaving::renderPageImage(const ProgramFilePaths &files)
{
    const Outcome rendered = PageImageRenderer::RenderPageImage(*m_c.REdit->document(), files);
    if (!rendered.ok)
        ShowInformationBox(rendered.message);
}

QList<SaveTargetNode> EditorSaving::displayTreeNodes()
{
    // Without hooks the display tree reads as empty: no nodes and a count of 0.
    return m_hooks.displayTreeNodes ? m_hooks.displayTreeNodes() : QList<SaveTargetNode>{};
}

int EditorSaving::displayTreeNodeCount()
{
    return m_hooks.displayTreeNodeCount ? m_hooks.displayTreeNodeCount() : 0;
}

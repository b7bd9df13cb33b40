#include "programs/saving/ProgramSaver.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/DialogService.h"
#include "common/Notices.h"
#include "common/ProcessState.h"
#include "common/TextFormat.h"
#include "data/Database.h"
#include "data/IdHelpers.h"
#include "data/Transaction.h"
#include "programs/ProgramFileStore.h"
#include "programs/StagedProgramFiles.h"
#include "programs/saving/ProgramSaveHost.h"

#include <QScopeGuard>

#include <algorithm>
#include <mutex>

namespace {

const QString kProgramTable = QStringLiteral("Tab_ProgramInfo");

// Locks the save commands for the length of one save and unlocks them however it ends.
class SaveScope final
{
public:
    SaveScope(ProgramSaveHost &host, int progressMaximum)
        : m_host(host)
    {
        m_host.beginSave(progressMaximum);
    }
    ~SaveScope() { m_host.endSave(); }
    SaveScope(const SaveScope &) = delete;
    SaveScope &operator=(const SaveScope &) = delete;

private:
    ProgramSaveHost &m_host;
};

} // namespace

ProgramSaver::ProgramSaver(ProgramEditSession &session, ProgramSaveHost &host)
    : m_session(session)
    , m_host(host)
    , m_records(Database::local())
{
}

QString ProgramSaver::emptyNameMessage()
{
    return QStringLiteral("节目名称") + QStringLiteral("：不允许为空！");
}

bool ProgramSaver::TBtSave()
{
    return save(Links::OfTheOpening);
}

bool ProgramSaver::saveForAllSelected()
{
    return save(Links::ReplaceSelected);
}

bool ProgramSaver::save(Links links)
{
    if (refuseEmptyName())
        return false;
    SaveScope scope(m_host, progressMaximum());
    return saveSteps(links);
}

bool ProgramSaver::saveSteps(Links links)
{
    const QString name = m_host.nameText().trimmed();
    if (name != m_session.loadedName && refuseDuplicate(name))
        return false;
    m_session.loadedName = name;
    if (m_session.newProgram)
        return insertNewProgram(name, [this] { return selectedDisplayLinks(LinkStep::Kind::Insert); });
    StagedProgramFiles files(m_session.programId);
    m_host.renderPageImage(files.paths());
    m_session.currentName = name;
    const ProgramRow row = rowFor(name);
    return writeProgram(false, row,
                        links == Links::OfTheOpening ? linksOfOpening() : selectedDisplayLinks(LinkStep::Kind::Replace),
                        files);
}

bool ProgramSaver::SaveProgramAs(const QString &newName)
{
    if (refuseEmptyName())
        return false;
    SaveScope scope(m_host, progressMaximum());
    const ProgramEditSession before = m_session;
    const QString oldName = m_host.nameText().trimmed();
    m_host.setNameText(newName);
    // Unless the copy is written, refused or failed alike, the editor goes on with the program it was
    // opened for.
    auto backToOpened = qScopeGuard([&] {
        m_session = before;
        m_host.setNameText(oldName);
    });
    if (!saveAsSteps(newName))
        return false;
    backToOpened.dismiss();
    return true;
}

bool ProgramSaver::saveAsSteps(const QString &newName)
{
    if (refuseDuplicate(newName))
        return false;
    m_session.loadedName = newName;
    const int oldId = m_session.programId;
    return insertNewProgram(newName, [this, oldId] { return copiedLinks(oldId); });
}

bool ProgramSaver::insertNewProgram(const QString &name, const std::function<QList<LinkStep>()> &links)
{
    // Another desk saving a new program at the same moment may take the same id: the unique index
    // then refuses this row, and the save takes new numbers and makes its files for the new id.
    bool written = false;
    InsertWithNewId(
        [this] {
            takeNewNumbers(Database::local());
            return m_session.programId;
        },
        [&](int programId) {
            StagedProgramFiles files(programId);
            m_host.renderPageImage(files.paths());
            m_session.currentName = name;
            // A number in use now is the operator's to share; one taken after the question is not.
            m_sharedNumberAccepted = m_records.numberExists(m_session.programNumber);
            written = ConfirmProgramNumber(m_session.programNumber) && writeProgram(true, rowFor(name), links(), files);
        });
    return written;
}

// A name of blanks counts as empty: it would be saved trimmed, as a program without a name.
bool ProgramSaver::refuseEmptyName()
{
    if (!m_host.nameText().trimmed().isEmpty())
        return false;
    ShowHintBox(emptyNameMessage(), DialogService::Icon::Warning);
    m_host.focusName();
    return true;
}

bool ProgramSaver::refuseDuplicate(const QString &name)
{
    if (!m_records.nameExists(name))
        return false;
    DialogService::instance().showMessageBox(QStringLiteral("节目:") + name
                                                 + QStringLiteral(" 已存在，请修改节目名称。"),
                                             DialogService::KindError, DialogService::Ok);
    return true;
}

void ProgramSaver::takeNewNumbers(const QSqlDatabase &db)
{
    m_session.programId = LowestFreeId(db, kProgramTable, QStringLiteral("PI_ID"));
    m_session.programNumber = LowestFreeId(db, kProgramTable, QStringLiteral("PI_Single"));
    m_session.playPosition = LowestFreeId(db, kProgramTable, QStringLiteral("PI_LineSpace"));
}

ProgramRow ProgramSaver::rowFor(const QString &name) const
{
    ProgramRow row = m_host.playAttributes();
    row.name = name;
    row.width = m_session.width;
    row.height = m_session.height;
    row.number = m_session.programNumber;
    row.lineSpace = m_session.playPosition;
    return row;
}

bool ProgramSaver::ConfirmProgramNumber(int number) const
{
    if (!m_records.numberExists(number))
        return true;
    const QString question =
        QStringLiteral("编号:") + QString::number(number) + QStringLiteral("节目已存在,发送时会覆盖原节目,是否继续？");
    return DialogService::instance().showMessageBox(question, DialogService::KindConfirm,
                                                    DialogService::Yes | DialogService::No)
        == DialogService::Yes;
}

QList<ProgramSaver::LinkStep> ProgramSaver::selectedDisplayLinks(LinkStep::Kind kind)
{
    const QList<SaveTargetNode> nodes = m_host.displayTreeNodes();
    QList<LinkStep> steps;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        m_host.setProgress(int(i) + 1);
        if (nodes[i].selectedDisplay)
            steps.append({kind, nodes[i].displayId});
    }
    return steps;
}

QList<ProgramSaver::LinkStep> ProgramSaver::linksOfOpening()
{
    QList<LinkStep> steps;
    for (qsizetype i = 0; i < m_session.linkedDisplays.size(); ++i) {
        m_host.setProgress(int(i) + 1);
        steps.append({LinkStep::Kind::ResetOrInsert, m_session.linkedDisplays[i]});
    }
    return steps;
}

QList<ProgramSaver::LinkStep> ProgramSaver::copiedLinks(int fromProgramId)
{
    const QList<int> displays = m_records.linkedDisplays(fromProgramId);
    QList<LinkStep> steps;
    for (qsizetype i = 0; i < displays.size(); ++i) {
        m_host.setProgress(int(i) + 1);
        steps.append({LinkStep::Kind::Insert, displays[i]});
    }
    return steps;
}

bool ProgramSaver::writeProgram(bool insert, const ProgramRow &row, const QList<LinkStep> &links,
                                StagedProgramFiles &files)
{
    if (!writeTogether(insert, row, links, files)) {
        ShowHintBox(QStringLiteral("节目信息保存失败！"));
        return false;
    }
    m_session.newProgram = false;
    m_session.modified = false;
    ShowHintBox(QStringLiteral("节目信息保存成功！"));
    return true;
}

// One transaction under the database write lock: the send threads wait for it instead of running
// into it, and no events are processed while it is open. The staged files replace the cached ones
// just before the commit and are put back when the commit fails. False, with nothing changed, when
// the program's row is gone (another workstation deleted the program) or its files cannot be stored.
bool ProgramSaver::writeTogether(bool insert, const ProgramRow &row, const QList<LinkStep> &links,
                                 StagedProgramFiles &files)
{
    const QSqlDatabase db = Database::local();
    const QString savedAt = TextFormat::dateTime(Clock::now());
    const std::lock_guard lock(ProcessState::instance().databaseWriteLock);
    Transaction transaction(db, Transaction::Lock::Write);
    if (insert)
        m_records.insertProgram(m_session.programId, withNumbersTakenNow(db, row), savedAt);
    else if (!m_records.updateProgram(m_session.programId, row, savedAt))
        return false;
    for (const LinkStep &link : links)
        applyLink(link);
    if (!ProgramFileStore(db).StoreProgramFiles(files.paths(), m_host.document()).ok || !files.publish())
        return false;
    try {
        transaction.commit();
    } catch (const AppError &) {
        files.restore();
        throw;
    }
    return true;
}

ProgramRow ProgramSaver::withNumbersTakenNow(const QSqlDatabase &db, ProgramRow row)
{
    // The numbers taken before the save may have gone to a program another desk saved meanwhile:
    // those are taken again while no other desk can take any, so two saves never share one unasked.
    LockProgramNumbers(db);
    if (!m_sharedNumberAccepted && m_records.numberExists(m_session.programNumber))
        m_session.programNumber = LowestFreeId(db, kProgramTable, QStringLiteral("PI_Single"));
    if (m_records.playPositionExists(m_session.playPosition))
        m_session.playPosition = LowestFreeId(db, kProgramTable, QStringLiteral("PI_LineSpace"));
    row.number = m_session.programNumber;
    row.lineSpace = m_session.playPosition;
    return row;
}

void ProgramSaver::applyLink(const LinkStep &link)
{
    switch (link.kind) {
    case LinkStep::Kind::Insert:
        break;
    case LinkStep::Kind::ResetOrInsert:
        if (m_records.linkExists(link.displayId, m_session.programId)) {
            m_records.resetLink(link.displayId, m_session.programId);
            return;
        }
        break;
    case LinkStep::Kind::Replace:
        m_records.deleteLink(link.displayId, m_session.programId);
        break;
    }
    addLink(link.displayId);
}

void ProgramSaver::addLink(int displayId)
{
    m_records.insertLink(m_session.programId, displayId, m_records.MaxOrderIdOfDisplay(displayId));
}

int ProgramSaver::progressMaximum() const
{
    return std::max(m_host.displayTreeNodeCount(), int(m_session.linkedDisplays.size()));
}

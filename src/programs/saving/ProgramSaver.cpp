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
        takeNewNumbers(Database::local());
    StagedProgramFiles files(m_session.programId);
    m_host.renderPageImage(files.paths());
    m_session.currentName = name;
    const ProgramRow row = rowFor(name);

    if (m_session.newProgram) {
        if (!ConfirmProgramNumber(m_session.programNumber))
            return false;
        return writeProgram(true, row, selectedDisplayLinks(LinkStep::Kind::Insert), files);
    }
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
    takeNewNumbers(Database::local());
    StagedProgramFiles files(m_session.programId);
    m_host.renderPageImage(files.paths());
    m_session.currentName = newName;
    const ProgramRow row = rowFor(newName);
    if (!ConfirmProgramNumber(m_session.programNumber))
        return false;
    return writeProgram(true, row, copiedLinks(oldId), files);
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
    DialogService::instance().showMessageBox(QStringLiteral("节目:") + name + QStringLiteral(" 已存在，请修改节目名称。"),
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
    const QString question = QStringLiteral("编号:") + QString::number(number)
                             + QStringLiteral("节目已存在,发送时会覆盖原节目,是否继续？");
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
    Transaction transaction(db);
    if (insert)
        m_records.insertProgram(m_session.programId, row, savedAt);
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

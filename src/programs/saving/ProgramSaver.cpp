#include "programs/saving/ProgramSaver.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/DialogService.h"
#include "common/ProcessState.h"
#include "common/TextFormat.h"
#include "data/Database.h"
#include "data/IdHelpers.h"
#include "programs/saving/ProgramSaveHost.h"

#include <algorithm>
#include <mutex>

namespace {

const QString kProgramTable = QStringLiteral("Tab_ProgramInfo");

template <typename Write>
void underWriteLock(Write write)
{
    std::lock_guard<std::mutex> lock(ProcessState::instance().databaseWriteLock);
    write();
}

void showInformation(const QString &text)
{
    DialogService::instance().messageBox(QStringLiteral("提示"), text, DialogService::Icon::Information,
                                         DialogService::Ok);
}

// A failed statement ends the save; the operator sees why.
void showError(const AppError &error)
{
    DialogService::instance().messageBox(QStringLiteral("错误"), error.message(), DialogService::Icon::Critical,
                                         DialogService::Ok);
}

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
    try {
        return saveSteps(links);
    } catch (const AppError &error) {
        showError(error);
        return false;
    }
}

bool ProgramSaver::saveSteps(Links links)
{
    const QString name = m_host.nameText().trimmed();
    if (name != m_session.loadedName && refuseDuplicate(name))
        return false;
    m_session.loadedName = name;
    if (m_session.newProgram)
        takeNewNumbers(Database::local());
    m_host.renderPageImage(m_session.programId);
    m_session.currentName = name;
    const ProgramRow row = rowFor(name);
    const QString savedAt = TextFormat::dateTime(Clock::now());

    if (m_session.newProgram) {
        if (!ConfirmProgramNumber(m_session.programNumber))
            return false;
        underWriteLock([&] { m_records.insertProgram(m_session.programId, row, savedAt); });
        linkSelectedDisplays(false);
    } else {
        underWriteLock([&] { m_records.updateProgram(m_session.programId, row, savedAt); });
        if (links == Links::OfTheOpening)
            relinkDisplaysOfOpening();
        else
            linkSelectedDisplays(true);
    }
    return storeFiles();
}

bool ProgramSaver::SaveProgramAs(const QString &newName)
{
    if (refuseEmptyName())
        return false;
    SaveScope scope(m_host, progressMaximum());
    const ProgramEditSession before = m_session;
    const QString oldName = m_host.nameText().trimmed();
    m_host.setNameText(newName);
    m_rowWritten = false;
    try {
        if (saveAsSteps(newName))
            return true;
    } catch (const AppError &error) {
        showError(error);
    }
    // Without a row under the new numbers the editor goes on with the program it was opened for.
    if (!m_rowWritten) {
        m_session = before;
        m_host.setNameText(oldName);
    }
    return false;
}

bool ProgramSaver::saveAsSteps(const QString &newName)
{
    if (refuseDuplicate(newName))
        return false;
    m_session.loadedName = newName;
    const int oldId = m_session.programId;
    takeNewNumbers(Database::local());
    m_host.renderPageImage(m_session.programId);
    m_session.currentName = newName;
    const ProgramRow row = rowFor(newName);
    if (!ConfirmProgramNumber(m_session.programNumber))
        return false;
    underWriteLock([&] { m_records.insertProgram(m_session.programId, row, TextFormat::dateTime(Clock::now())); });
    m_rowWritten = true;
    copyLinks(oldId);
    return storeFiles();
}

bool ProgramSaver::refuseEmptyName()
{
    if (!m_host.nameText().isEmpty())
        return false;
    DialogService::instance().messageBox(QStringLiteral("提示"), emptyNameMessage(), DialogService::Icon::Warning,
                                         DialogService::Ok);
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

void ProgramSaver::linkSelectedDisplays(bool replace)
{
    const QList<SaveTargetNode> nodes = m_host.displayTreeNodes();
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        m_host.setProgress(int(i) + 1);
        if (!nodes[i].selectedDisplay)
            continue;
        if (replace)
            underWriteLock([&] { m_records.deleteLink(nodes[i].displayId, m_session.programId); });
        addLink(nodes[i].displayId);
    }
}

void ProgramSaver::relinkDisplaysOfOpening()
{
    for (qsizetype i = 0; i < m_session.linkedDisplays.size(); ++i) {
        m_host.setProgress(int(i) + 1);
        const int displayId = m_session.linkedDisplays[i];
        if (m_records.linkExists(displayId, m_session.programId))
            underWriteLock([&] { m_records.resetLink(displayId, m_session.programId); });
        else
            addLink(displayId);
    }
}

void ProgramSaver::copyLinks(int fromProgramId)
{
    const QList<int> displays = m_records.linkedDisplays(fromProgramId);
    for (qsizetype i = 0; i < displays.size(); ++i) {
        m_host.setProgress(int(i) + 1);
        addLink(displays[i]);
    }
}

void ProgramSaver::addLink(int displayId)
{
    const int order = m_records.MaxOrderIdOfDisplay(displayId);
    underWriteLock([&] { m_records.insertLink(m_session.programId, displayId, order); });
}

bool ProgramSaver::storeFiles()
{
    const Outcome stored = m_host.storeProgramFiles(m_session.programId);
    if (!stored.ok) {
        showInformation(QStringLiteral("节目信息保存失败！"));
        return false;
    }
    m_session.newProgram = false;
    m_session.modified = false;
    showInformation(QStringLiteral("节目信息保存成功！"));
    return true;
}

int ProgramSaver::progressMaximum() const
{
    return std::max(m_host.displayTreeNodeCount(), int(m_session.linkedDisplays.size()));
}

#include "app/ConsoleStart.h"

#include "common/AppError.h"
#include "common/DialogService.h"
#include "common/FontMapping.h"
#include "common/InstallLayout.h"
#include "common/Settings.h"
#include "data/DatabaseTarget.h"
#include "users/ui/TfrmFirstRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The per-user folders (with any missing parents) and the settings file that this start is about to
// create, so that a cancelled first run can take them away again.
class NewUserFiles final
{
public:
    explicit NewUserFiles(const InstallLayout::Folders &folders)
    {
        if (!folders.perUser)
            return;
        if (!QFileInfo::exists(folders.settingsFile))
            m_settingsFile = folders.settingsFile;
        for (const QString &folder : {folders.programFolder, QFileInfo(folders.settingsFile).path()})
            for (QString path = QDir::cleanPath(folder); !QFileInfo::exists(path); path = QFileInfo(path).path())
                m_folders << path;
        m_folders.removeDuplicates();
        // A folder's path is longer than its parent's: inner folders go first.
        std::sort(m_folders.begin(), m_folders.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
    }

    // A folder that holds anything else by now stays.
    void remove() const
    {
        if (!m_settingsFile.isEmpty())
            QFile::remove(m_settingsFile);
        for (const QString &folder : m_folders)
            QDir().rmdir(folder);
    }

private:
    QString m_settingsFile;
    QStringList m_folders;
};

std::optional<int> refuse(const QString &problem)
{
    DialogService::instance().showMessageBox(problem, DialogService::KindError, DialogService::Ok);
    return 1;
}

} // namespace

ConsoleStart::ConsoleStart() = default;
ConsoleStart::~ConsoleStart() = default;

std::optional<int> ConsoleStart::run()
{
    const InstallLayout::Folders folders = InstallLayout::current();
    const NewUserFiles newFiles(folders);
    const QString folderProblem = InstallLayout::createUserFolders();
    if (!folderProblem.isEmpty())
        return refuse(folderProblem);
    try {
        Settings::instance().readSettings();
    } catch (const AppError &e) {
        return refuse(e.message());
    }
    FontMapping::install();
    const SettingsValues settings = Settings::instance().values();
    const DatabaseTarget target{settings.databaseUrl, settings.password};
    if (TfrmFirstRun::isNeeded(target, folders) && TfrmFirstRun(target).exec() != QDialog::Accepted) {
        newFiles.remove();
        return 0;
    }
    // Send threads of the console and of marqueelinkctl never run over one database's task rows
    // unless the database keeps them apart itself. Taken once the database exists, whose file names it.
    // A console that only produces runs no send threads and so starts beside a sending service.
    if (settings.produceOnly)
        return std::nullopt;
    m_sendLock = std::make_unique<SendThreadLock>(target.sendLockFile());
    if (!m_sendLock->acquire())
        return refuse(SendThreadLock::consoleRefusal());
    return std::nullopt;
}

#include "programs/StagedProgramFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <mutex>

namespace {

using PathOf = QString (ProgramFilePaths::*)() const;
constexpr PathOf kFiles[] = {&ProgramFilePaths::document, &ProgramFilePaths::pageImage,
                             &ProgramFilePaths::documentArchive, &ProgramFilePaths::pageImageArchive};

// No save takes this long, so a staging folder unchanged for longer was left by a killed process.
constexpr qint64 kAbandonedAfterSeconds = 60 * 60;

// The first save of each process sweeps up what earlier ones left in Temp.
void removeAbandonedOnce()
{
    static std::once_flag swept;
    std::call_once(swept, [] {
        StagedProgramFiles::removeAbandoned(QDateTime::currentDateTime().addSecs(-kAbandonedAfterSeconds));
    });
}

QString stagingTemplate(int programId)
{
    ProgramFilePaths::ensureFolder();
    removeAbandonedOnce();
    return QDir(ProgramFilePaths::folder()).filePath(QStringLiteral("%1.saving-XXXXXX").arg(programId));
}

// Replaces target in one step, so no reader of Temp sees it missing.
bool moveOver(const QString &source, const QString &target)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(source).toStdString(), QFile::encodeName(target).toStdString(), error);
    return !error;
}

} // namespace

StagedProgramFiles::StagedProgramFiles(int programId)
    : m_cached(programId)
    , m_folder(stagingTemplate(programId))
    , m_staged(programId, m_folder.isValid() ? m_folder.path() : QString())
{
}

QString StagedProgramFiles::keptCopy(const QString &cached) const
{
    return QDir(m_folder.path()).filePath(QStringLiteral("kept-") + QFileInfo(cached).fileName());
}

bool StagedProgramFiles::publish()
{
    if (!m_folder.isValid())
        return false;
    // Copies of the cached files first: a copy that cannot be made (the file is unreadable, or a
    // folder stands in its place) stops the save before anything in Temp has changed.
    QList<std::pair<QString, bool>> cached;
    for (PathOf path : kFiles) {
        const QString file = (m_cached.*path)();
        const bool exists = QFileInfo::exists(file);
        if (exists && !QFile::copy(file, keptCopy(file)))
            return false;
        cached.append({file, exists});
    }
    for (qsizetype i = 0; i < cached.size(); ++i) {
        if (!moveOver((m_staged.*kFiles[i])(), cached[i].first)) {
            restore();
            return false;
        }
        m_replaced.append(cached[i]);
    }
    return true;
}

void StagedProgramFiles::restore()
{
    // A file that cannot be put back is removed instead, so that it is rebuilt from the row.
    // Reverse iterators rather than std::views::reverse, which clang cannot compile with this
    // standard library (the fuzz build uses clang).
    for (auto it = m_replaced.crbegin(); it != m_replaced.crend(); ++it) {
        const auto &[file, kept] = *it;
        if (!kept || !moveOver(keptCopy(file), file))
            QFile::remove(file);
    }
    m_replaced.clear();
}

void StagedProgramFiles::removeAbandoned(const QDateTime &before)
{
    static const QRegularExpression kStagingName(QStringLiteral("^\\d+\\.saving-\\w{6}$"));
    const QDir temp(ProgramFilePaths::folder());
    const QFileInfoList folders = temp.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // One that cannot be removed now is tried again at the next start.
    for (const QFileInfo &folder : folders)
        if (kStagingName.match(folder.fileName()).hasMatch() && folder.lastModified() < before)
            QDir(folder.filePath()).removeRecursively();
}

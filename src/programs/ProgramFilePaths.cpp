/*
 * Builds the paths of a program's files from its id and a folder, which is Temp by default;
 * program 7 gets 7.rvf, 7.bmp, 7r.zip and 7b.zip.
 */
#include "programs/ProgramFilePaths.h"

#include "common/ProgramFolder.h"

#include <QDir>

ProgramFilePaths::ProgramFilePaths(int programId)
    : ProgramFilePaths(programId, folder())
{
}

ProgramFilePaths::ProgramFilePaths(int programId, QString folder)
    : m_programId(programId)
    , m_folder(std::move(folder))
{
}

QString ProgramFilePaths::folder()
{
    return ProgramFolder::filePath(QStringLiteral("Temp"));
}

bool ProgramFilePaths::ensureFolder()
{
    // Success here means that Temp's path comes back non-empty.
    return !ProgramFolder::tempFolder().isEmpty();
}

bool ProgramFilePaths::createFolder() const
{
    return !m_folder.isEmpty() && QDir().mkpath(m_folder);
}

QString ProgramFilePaths::file(const QString &name) const
{
    // An empty folder yields empty paths rather than names relative to the working directory.
    return m_folder.isEmpty() ? QString() : QDir(m_folder).filePath(name);
}

QString ProgramFilePaths::document() const
{
    return file(QStringLiteral("%1.rvf").arg(m_programId));
}

QString ProgramFilePaths::pageImage() const
{
    return file(QStringLiteral("%1.bmp").arg(m_programId));
}

QString ProgramFilePaths::documentArchive() const
{
    return file(QStringLiteral("%1r.zip").arg(m_programId));
}

QString ProgramFilePaths::pageImageArchive() const
{
    return file(QStringLiteral("%1b.zip").arg(m_programId));
}

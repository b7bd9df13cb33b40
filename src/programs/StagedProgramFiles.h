#pragma once

#include "programs/ProgramFilePaths.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <utility>

// The four files of one program save, written first into a folder of their own inside Temp and put
// in place of the program's cached files only when the save has succeeded, so that a failed save
// leaves Temp as it was. The folder and whatever it still holds go when the object does.
class StagedProgramFiles final
{
public:
    explicit StagedProgramFiles(int programId);
    StagedProgramFiles(const StagedProgramFiles &) = delete;
    StagedProgramFiles &operator=(const StagedProgramFiles &) = delete;

    // Where the save writes the files; every path is empty when Temp has no room for the folder.
    const ProgramFilePaths &paths() const { return m_staged; }

    // Puts the four staged files in place of the cached ones, all or none: on false the cached
    // files are as they were.
    bool publish();
    // Puts back the cached files that publish() replaced, for a save that failed after it.
    void restore();

    // Removes the staging folders in Temp last changed before `before`. A killed process leaves its
    // folder behind; a running save keeps changing its own, so only abandoned ones are that old.
    static void removeAbandoned(const QDateTime &before);

private:
    QString keptCopy(const QString &cached) const;

    ProgramFilePaths m_cached;
    QTemporaryDir m_folder;
    ProgramFilePaths m_staged;
    // The cached paths replaced so far, with whether a copy of the earlier file was kept.
    QList<std::pair<QString, bool>> m_replaced;
};

#pragma once

#include "programs/Outcome.h"
#include "programs/StoredPageImage.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

class ProgramFilePaths;
class QSqlRecord;
class QTextDocument;

// A program's document and page image kept twice: as files in Temp and as zip archives in the
// columns PI_File and PI_Bmp of its Tab_ProgramInfo row. Works on the connection it is given,
// which must belong to the calling thread; previews and send threads each use their own, and
// every file is replaced in one step, so the two never see each other's half-written files.
class ProgramFileStore final
{
public:
    explicit ProgramFileStore(QSqlDatabase db);

    // Writes the document file of files from the document, packs it and their page image (already
    // rendered), and stores both archives in the program's row. The caller holds the database
    // write lock. On failure, also when the row is gone, the message is for the operator and both
    // columns keep what they held. Throws DbError when the update is refused.
    Outcome StoreProgramFiles(const ProgramFilePaths &files, const QTextDocument &document);

    // Makes <n>.rvf and <n>.bmp present in Temp for the editor, as the row holds them: the cached
    // files are used while their archives match the row's PI_Hash (another workstation may have
    // saved the program since they were written); otherwise the row's columns are unpacked.
    void PrepareProgramFiles(int programId, const QSqlRecord &row);

    // Makes <n>.bmp present and current: answers 1 when the cached files match the row's PI_Hash,
    // otherwise unpacks the row's columns into Temp and answers 0 (also 0 without a row). Callers
    // look for the file afterwards. Throws DbError.
    int FetchPageImage(int programId);

    // FetchPageImage on the calling thread's own connection: the fetcher of a send thread's
    // display data conversion.
    static void fetchOnThisThread(int programId);

    // The page image for the main window's preview, fetched when missing or stale.
    StoredPageImage ShowStoredPageImage(int programId);

private:
    std::optional<QString> storedHash(int programId) const;

    QSqlDatabase m_db;
};

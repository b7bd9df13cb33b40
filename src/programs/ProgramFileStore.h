#pragma once

#include "programs/Outcome.h"
#include "programs/StoredPageImage.h"

#include <QSqlDatabase>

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

    // Makes <n>.rvf and <n>.bmp present in Temp for the editor: a cached <n>.rvf is used as it
    // is; otherwise the archives on disk, and failing those the row's columns, are unpacked.
    void PrepareProgramFiles(int programId, const QSqlRecord &row);

    // Makes <n>.bmp present from PI_Bmp, or from the cached <n>b.zip when that cannot be removed
    // (then answers 1; otherwise 0). Callers look for the file afterwards. Throws DbError.
    int FetchPageImage(int programId);

    // FetchPageImage on the calling thread's own connection: the fetcher of a send thread's
    // display data conversion.
    static void fetchOnThisThread(int programId);

    // The page image for the main window's preview, fetched when missing.
    StoredPageImage ShowStoredPageImage(int programId);

private:
    QSqlDatabase m_db;
};

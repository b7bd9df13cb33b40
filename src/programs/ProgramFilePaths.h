#pragma once

#include <QString>

// The four files of one program: the document <n>.rvf, the page image <n>.bmp and their archives
// <n>r.zip and <n>b.zip, cached in the Temp folder of the program folder, or in another folder where
// a save prepares them.
class ProgramFilePaths final
{
public:
    explicit ProgramFilePaths(int programId);
    // The files in folder; with an empty folder every path is empty and cannot be written.
    ProgramFilePaths(int programId, QString folder);

    // The Temp folder, whether or not it exists yet.
    static QString folder();
    // Creates the Temp folder with any missing parents; false when that is not possible.
    static bool ensureFolder();

    // Creates this set's folder when missing; false when that is not possible.
    bool createFolder() const;

    int programId() const { return m_programId; }
    QString document() const;
    QString pageImage() const;
    QString documentArchive() const;
    QString pageImageArchive() const;

private:
    QString file(const QString &name) const;

    int m_programId;
    QString m_folder;
};

#pragma once

#include <QString>

// The four cached files of one program in the Temp folder of the program folder: the document
// <n>.rvf, the page image <n>.bmp and their archives <n>r.zip and <n>b.zip.
class ProgramFilePaths final
{
public:
    explicit ProgramFilePaths(int programId);

    // The Temp folder, whether or not it exists yet.
    static QString folder();
    // Creates the Temp folder with any missing parents; false when that is not possible.
    static bool ensureFolder();

    int programId() const { return m_programId; }
    QString document() const;
    QString pageImage() const;
    QString documentArchive() const;
    QString pageImageArchive() const;

private:
    QString file(const QString &name) const;

    int m_programId;
};

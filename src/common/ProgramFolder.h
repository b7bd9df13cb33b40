#pragma once

#include <QString>

// The program folder: where the database file, Temp, Tmp, TmpPlay and the grid layout files live.
// It is the folder named by MARQUEELINK_HOME when set, otherwise the user's data folder when the
// program runs installed, otherwise the executable's folder (InstallLayout).
namespace ProgramFolder {

QString path();
// A file or folder inside the program folder.
QString filePath(const QString &name);
// The Temp folder for program files, created when missing; empty when it cannot be created.
QString tempFolder();

} // namespace ProgramFolder

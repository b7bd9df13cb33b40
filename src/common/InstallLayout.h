#pragma once

#include <QString>

// Where the program keeps its files. An executable in <prefix>/bin beside <prefix>/share/marqueelink
// runs from an installed layout: unless MARQUEELINK_HOME names a folder, its program folder is then
// the user's data folder (~/.local/share/marqueelink) and its settings file lives in the user's
// configuration folder (~/.config/marqueelink/marqueelink.ini). Anywhere else (the build tree) the
// program folder is MARQUEELINK_HOME or the executable's folder and the settings file is the one in
// the working directory.
namespace InstallLayout {

struct Folders
{
    QString programFolder;
    QString settingsFile;
    bool perUser = false; // the user's own data and configuration folders are in use
};

// The folders for an executable in executableFolder, under the current environment.
Folders foldersFor(const QString &executableFolder);
// The folders of this process.
Folders current();
// The folder of this process's executable, or the one put in its place.
QString executableFolder();
// Lets the process take executableFolder() for the folder of its executable (a test runs the
// console's start as if installed there); an empty folder gives back the real one.
void replaceExecutableFolder(const QString &folder);
// The installed data folder (<prefix>/share/marqueelink) beside executableFolder; empty when the
// executable does not run from an installed layout.
QString dataFolderBeside(const QString &executableFolder);

// Creates the per-user folders of this process when they are in use and missing, and copies the
// installed settings file into the configuration folder when the user has none. Empty text on
// success, otherwise the message for the operator.
QString createUserFolders();

} // namespace InstallLayout

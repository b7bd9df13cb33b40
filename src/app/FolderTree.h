#pragma once

#include <QString>

// RemoveFolderTree: deletes a folder with everything in it. What cannot be removed stays behind and
// nothing is reported; a folder that does not exist is no error.
void RemoveFolderTree(const QString &path);

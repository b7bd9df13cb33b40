#pragma once

#include <QString>

// A folder of the fuzz process's own for the files a target writes, in memory where the system
// allows, removed when the process ends.
namespace ScratchFolder {

QString path();

} // namespace ScratchFolder

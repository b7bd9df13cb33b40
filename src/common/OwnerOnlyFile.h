#pragma once

#include <QString>

// Files holding secrets (the settings file with the stored connection password, the database with
// the operators' passwords) are readable and writable by their owner alone.
namespace OwnerOnlyFile {

// Creates path as an empty file that only its owner may read and write, unless something already
// stands there; false when it cannot be created.
bool create(const QString &path);

// Creates path as a new empty file that only its owner may read and write; false when anything
// already stands there, a link included, or it cannot be created.
bool createNew(const QString &path);

// Takes group and other access away from an existing regular file that has any, with a log line
// naming the file. A missing file, or a link, is left alone.
void tighten(const QString &path);

} // namespace OwnerOnlyFile

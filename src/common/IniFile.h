#pragma once

#include <QString>

// Reads and writes single values of a Windows-style initialisation file: sections and keys match
// without regard to case, a missing file or key yields the default, a value is at most 2047
// characters, and every other line of the file is kept as it was. A written file is readable and
// writable by its owner alone.
namespace IniFile {

inline constexpr int kMaxValueLength = 2047;

QString readValue(const QString &file, const QString &section, const QString &key, const QString &defaultValue);
// 0 when written, -1 when the file could not be written.
int writeValue(const QString &file, const QString &section, const QString &key, const QString &value);

} // namespace IniFile

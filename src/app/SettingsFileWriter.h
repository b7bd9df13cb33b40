#pragma once

#include <QList>
#include <QString>

#include <utility>

// Writes keys of the settings file's section in the given order, stopping at the first write that
// fails: it throws AppError saying that the settings file (named) cannot be written.
namespace SettingsFileWriter {

using Entry = std::pair<QString, QString>;

void writeInOrder(const QList<Entry> &entries);

} // namespace SettingsFileWriter

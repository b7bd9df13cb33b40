#pragma once

#include <QString>

// Where an export goes: the operator chooses the file in a save dialog that starts in the documents
// folder, never a shared temporary folder; a failed export is told in an error box.
namespace ExportFile {

// The folder the save dialog starts in: the user's documents folder, or the home folder without one.
QString startFolder();
// The chosen file, ".xlsx" added to a name without a suffix; empty when the operator cancelled.
QString ask(const QString &suggestedName, const QString &filter);
// Shows what went wrong (a text that names the file).
void showFailure(const QString &text);

} // namespace ExportFile

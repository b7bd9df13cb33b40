#pragma once

#include <QString>

// The notice that ends an export: it names the written file, or says why the file could not be
// opened, and offers to open the file's folder.
namespace ExportNotice {

// openProblem: the text when the written file could not be opened; empty when it was.
void show(const QString &path, const QString &openProblem);

} // namespace ExportNotice

#pragma once

#include <QByteArray>
#include <QString>

// The content hash stored with a program (PI_Hash): a cached copy of its two archives is current
// while it hashes to the row's value.
namespace ProgramContentHash {

// Lower-case hexadecimal SHA-256 over the document archive (PI_File) and the page image archive
// (PI_Bmp); the first archive's length goes in too, so bytes cannot move from one to the other.
QString of(const QByteArray &documentArchive, const QByteArray &pageImageArchive);

} // namespace ProgramContentHash

#pragma once

#include <QString>

// Copies one SQLite database file into another with SQLite's online backup: the source is read in
// one read transaction, so the copy is consistent while other connections go on writing, and the
// destination is written in one write transaction, so its other connections see all of it or none.
namespace SqliteFileCopy {

// Copies source over destination (created when missing) and leaves destination in its own
// journal mode. Waits at most busyTimeoutMs for another connection's lock. Throws DbError.
void copy(const QString &source, const QString &destination, int busyTimeoutMs);

// Like copy(), into a file this call creates, that only its owner may read and that is then a
// single self-contained file (rollback journal, no write-ahead log beside it). Anything already
// standing at destination, a link included, fails the copy and is left as it is; the new file is
// removed again when the copy fails.
void copyToNewFile(const QString &source, const QString &destination, int busyTimeoutMs);

} // namespace SqliteFileCopy

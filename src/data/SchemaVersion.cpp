/*
 * Reads and writes the structure version as the fieldvalue of the tabparameter row named
 * SchemaVersion; a missing row reads as version 1.
 */
#include "data/SchemaVersion.h"

#include "data/SqlStatement.h"

namespace {

const QString kName = QStringLiteral("SchemaVersion");

} // namespace

namespace SchemaVersion {

int read(const QSqlDatabase &db)
{
    SqlStatement select(db, QStringLiteral("select fieldvalue from tabparameter where fieldname=?"));
    select.bind(kName).exec();
    return select.next() ? select.value(0).toInt() : 1;
}

void record(const QSqlDatabase &db, int version)
{
    SqlStatement update(db, QStringLiteral("update tabparameter set fieldvalue=? where fieldname=?"));
    // Update first; only when no row was touched is the row inserted, and the null texts go in as
    // empty strings, since SqlStatement::bind turns a null QString into an empty one.
    if (update.bind(version).bind(kName).exec().numRowsAffected() > 0)
        return;
    SqlStatement::execute(
        db, QStringLiteral("INSERT INTO tabparameter (fieldname,fieldvalue,fieldtext,remark) VALUES (?,?,?,?)"),
        {kName, version, QString(), QString()});
}

} // namespace SchemaVersion

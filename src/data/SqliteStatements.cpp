#include "data/SqliteStatements.h"

#include "data/DbError.h"

#include <QSqlDriver>

#include <utility>

#include <sqlite3.h>

namespace {

[[noreturn]] void fail(const QString &text, int code, const QString &message)
{
    const bool unique = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY;
    throw DbError(QStringLiteral("SQL 语句执行失败：%1\n%2").arg(text, message),
                  unique ? DbError::Kind::UniqueViolation : DbError::Kind::Other);
}

} // namespace

SqliteStatements::SqliteStatements(const QSqlDatabase &db)
    : m_utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
    , m_texts(1, '\0')
{
    // QtSql's SQLite driver runs on the system's libsqlite3, the library linked here.
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3 *const *>(handle.constData());
    if (!m_handle)
        throw DbError(QStringLiteral("数据库连接不是打开的 SQLite 连接"));
}

SqliteStatements::~SqliteStatements()
{
    for (const auto &[text, statement] : m_statements)
        sqlite3_finalize(statement);
}

void SqliteStatements::execute(const QString &text, const QVariantList &values)
{
    sqlite3_stmt *statement = bound(text, values);
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    const int code = sqlite3_extended_errcode(m_handle);
    const QString message = done ? QString() : QString::fromUtf8(sqlite3_errmsg(m_handle));
    sqlite3_reset(statement);
    // Texts and bytes were bound without a copy: nothing may point into values once they are gone.
    sqlite3_clear_bindings(statement);
    if (!done)
        fail(text, code, message);
}

SqliteRows SqliteStatements::select(const QString &text, const QVariantList &values)
{
    return SqliteRows(bound(text, values), text, values);
}

sqlite3_stmt *SqliteStatements::bound(const QString &text, const QVariantList &values)
{
    sqlite3_stmt *statement = prepared(text);
    if (sqlite3_bind_parameter_count(statement) != values.size())
        throw DbError(QStringLiteral("SQL 语句执行失败：%1\n参数个数不符").arg(text));
    // Texts go in as UTF-8, the database's encoding, one after another in one buffer: SQLite would
    // otherwise convert each from UTF-16 in an allocation of its own.
    qsizetype textSpace = 0;
    for (const QVariant &value : values) {
        if (value.typeId() == QMetaType::QString)
            textSpace += m_utf8.requiredSpace(static_cast<const QString *>(value.constData())->size());
    }
    if (m_texts.size() < textSpace)
        m_texts.resize(textSpace);
    char *texts = m_texts.data();
    for (qsizetype index = 0; index < values.size(); ++index)
        bind(statement, static_cast<int>(index) + 1, values.at(index), texts);
    return statement;
}

sqlite3_stmt *SqliteStatements::prepared(const QString &text)
{
    sqlite3_stmt *&statement = m_statements[text];
    if (!statement) {
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_prepare_v3(m_handle, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr)
            != SQLITE_OK) {
            m_statements.erase(text);
            throw DbError(
                QStringLiteral("SQL 语句错误：%1\n%2").arg(text, QString::fromUtf8(sqlite3_errmsg(m_handle))));
        }
    }
    return statement;
}

void SqliteStatements::bind(sqlite3_stmt *statement, int index, const QVariant &value, char *&texts)
{
    if (value.typeId() == QMetaType::QString) {
        // A null text is bound as an empty one, never as NULL: the pointer is never null.
        char *const utf8 = texts;
        texts = m_utf8.appendToBuffer(texts, *static_cast<const QString *>(value.constData()));
        sqlite3_bind_text(statement, index, utf8, static_cast<int>(texts - utf8), SQLITE_STATIC);
        return;
    }
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
        sqlite3_bind_blob(statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_STATIC);
        return;
    }
    default:
        throw DbError(QStringLiteral("无法绑定类型为 %1 的值").arg(QString::fromLatin1(value.typeName())));
    }
}

SqliteRows::SqliteRows(sqlite3_stmt *statement, const QString &text, const QVariantList &values)
    : m_statement(statement)
    , m_text(text)
    , m_values(values)
{
}

SqliteRows::SqliteRows(SqliteRows &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
    , m_text(std::move(other.m_text))
    , m_values(std::move(other.m_values))
{
}

SqliteRows::~SqliteRows()
{
    if (!m_statement)
        return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

bool SqliteRows::next()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    sqlite3 *const handle = sqlite3_db_handle(m_statement);
    fail(m_text, sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
}

int SqliteRows::integer(int column) const
{
    return sqlite3_column_int(m_statement, column);
}

QByteArray SqliteRows::bytes(int column) const
{
    // The bytes are asked for after the pointer, as SQLite requires; a text is handed over in the
    // database's encoding, UTF-8, without a conversion. An empty value has no pointer, but is
    // empty rather than NULL, as QtSql gives it.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    if (!data)
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL ? QByteArray() : QByteArray::fromRawData("", 0);
    return QByteArray::fromRawData(data, sqlite3_column_bytes(m_statement, column));
}

QString SqliteRows::text(int column) const
{
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return utf8 ? QString::fromUtf8(utf8, sqlite3_column_bytes(m_statement, column)) : QString();
}

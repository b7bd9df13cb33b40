/*
 * Tries a database address on a connection named for the probe alone. That connection is closed
 * after each try, whether the try worked or not, and the result comes back as an Outcome with a
 * message. A PostgreSQL failure gets a plain-words reason from a table of message patterns,
 * followed by the driver's own text; a SQLite failure shows the driver's message alone.
 */
#include "data/ConnectionProbe.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/Schema.h"

#include <QRegularExpression>

namespace {

const QString kConnection = QStringLiteral("connection-probe");

struct Meaning
{
    const char *pattern; // a regular expression on the driver's message, case-insensitive
    const char *words;
};

// Order matters: the first pattern that matches wins, so a message matching two patterns gets the
// earlier entry's words.
const Meaning kMeanings[] = {
    {"could not translate host name", "找不到服务器主机，请检查主机名"},
    {"no route to host|network is unreachable", "服务器主机不可达，请检查地址和网络"},
    {"timeout expired", "连接服务器超时，主机没有应答，请检查地址和网络"},
    {"connection refused", "服务器拒绝连接，请检查端口，或数据库服务是否在运行"},
    {"password authentication failed", "用户名或密码错误"},
    {"no password supplied", "服务器要求密码，但没有填写密码"},
    {"database \".*\" does not exist", "数据库不存在，请检查数据库名"},
    {"role \".*\" does not exist", "用户不存在，请检查用户名"},
};

QString label(const QString &what, const DatabaseTarget &target)
{
    return QStringLiteral("%1（%2）").arg(what, target.displayUrl());
}

ConnectionProbe::Outcome failed(const QString &what, const DatabaseTarget &target, const DbError &error)
{
    const QString reason = target.isSqlite()
        ? error.message()
        : ConnectionProbe::plainWords(error.message()) + QStringLiteral("。\n驱动信息：") + error.message();
    return {false, QStringLiteral("%1连接失败：%2").arg(label(what, target), reason)};
}

} // namespace

namespace ConnectionProbe {

QString plainWords(const QString &driverMessage)
{
    // Each pattern is compiled anew on every call; a message that matches nothing yields the
    // generic failure words.
    for (const Meaning &meaning : kMeanings)
        if (QRegularExpression(QString::fromLatin1(meaning.pattern), QRegularExpression::CaseInsensitiveOption)
                .match(driverMessage)
                .hasMatch())
            return QString::fromUtf8(meaning.words);
    return QStringLiteral("连接失败");
}

Outcome tryLocal(const DatabaseTarget &target)
{
    const QString what = QStringLiteral("数据库");
    Outcome outcome;
    try {
        // Opening alone is not enough here: a reachable database that lacks any of the tables
        // counts as a failure, with the missing names listed.
        const QStringList missing = Schema::missingLocalTables(Database::open(kConnection, target));
        outcome = missing.isEmpty()
            ? Outcome{true, label(what, target) + QStringLiteral("连接成功。")}
            : Outcome{false,
                      label(what, target)
                          + QStringLiteral("连接成功，但缺少数据表：%1").arg(missing.join(QStringLiteral("、")))};
    } catch (const DbError &e) {
        outcome = failed(what, target, e);
    }
    // The close sits outside the try, so a failed open leaves no registered connection behind for
    // the next probe.
    Database::close(kConnection);
    return outcome;
}

Outcome tryServer(const DatabaseTarget &target)
{
    const QString what = QStringLiteral("服务器数据库");
    Outcome outcome;
    try {
        // The server database is only opened; no tables are checked.
        Database::open(kConnection, target);
        outcome = {true, label(what, target) + QStringLiteral("连接成功。")};
    } catch (const DbError &e) {
        outcome = failed(what, target, e);
    }
    Database::close(kConnection);
    return outcome;
}

} // namespace ConnectionProbe

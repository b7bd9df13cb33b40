/*
 * Builds the folder and environment each Desk needs, plus the helpers desk tests share. The
 * constructor writes a settings file with short waits and timeouts and a password file, then sets
 * the password variables for every later marqueelinkctl run. The free functions insert numbered
 * displays and read the gateway simulator's frame log, one JSON object per line, into counts keyed
 * like taskKey.
 */
#include "Desk.h"

#include "data/SqlStatement.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

const QString Desk::kPassword = QStringLiteral("secret");

// m_ctl can use m_folder.path() here because m_folder is declared first in the class and so is
// constructed first.
Desk::Desk(const QString &databaseUrl, int gatewayPort, int threadSendCount, const QString &extraSettings)
    : m_ctl(m_folder.path())
{
    // extraSettings goes last, after the fixed keys under [INFORMATION].
    QFile file(m_folder.filePath(QStringLiteral("marqueelink.ini")));
    if (file.open(QIODevice::WriteOnly))
        QTextStream(&file) << "[INFORMATION]\nServerIP=127.0.0.1\nServerPort=" << gatewayPort
                           << "\nSendWaitMS=10\nRepeatCountFailed=1\nTcpConnTimeoutMS=2000\nSendTimeoutMS=2000"
                           << "\nRecvTimeoutMS=2000\nThreadSendCount=" << threadSendCount
                           << "\nDatabaseUrl=" << databaseUrl << "\n"
                           << extraSettings << "\n";
    QFile password(m_folder.filePath(QStringLiteral("password")));
    if (password.open(QIODevice::WriteOnly))
        password.write((kPassword + QLatin1Char('\n')).toUtf8());
    password.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_ctl.setVariable(QStringLiteral("MARQUEELINK_HOME"), m_folder.path());
    m_ctl.setVariable(QStringLiteral("MARQUEELINK_PASSWORD"), kPassword);
    m_ctl.setVariable(QStringLiteral("MARQUEELINK_ADMIN_PASSWORD"), kPassword);
}

bool Desk::startServe(QProcess &process) const
{
    return m_ctl.start(process, serveArguments());
}

QStringList Desk::serveArguments() const
{
    return {QStringLiteral("serve"), QStringLiteral("--user"), QStringLiteral("admin"),
            QStringLiteral("--password-file"), m_folder.filePath(QStringLiteral("password"))};
}

QStringList Desk::sendArguments(const QString &command)
{
    return {QStringLiteral("send"),  command,
            QStringLiteral("--all"), QStringLiteral("--timeout"),
            QStringLiteral("50"),    QStringLiteral("--user"),
            QStringLiteral("admin")};
}

// Ids run from 1 to count, so a count of 0 or less inserts nothing; every display goes into group
// 0 at 160 by 128 with the same on-time string.
void addDisplays(const QSqlDatabase &db, int count)
{
    for (int id = 1; id <= count; ++id)
        SqlStatement::execute(
            db,
            QStringLiteral("insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_OnTime,DI_IsNet,"
                           "DI_Width,DI_Height) values (?,0,?,?,?,5,160,128)"),
            {id, QStringLiteral("屏%1").arg(id), displayNumber(id),
             QStringLiteral("07:00-09:30,16:30-19:00,99:99-99:99,")});
}

// Zero-padded to six digits: 7 gives "BX-GP000007"; an id above 999999 simply gets longer.
QString displayNumber(int displayId)
{
    return QStringLiteral("BX-GP%1").arg(displayId, 6, 10, QLatin1Char('0'));
}

// Number 7 with transaction 42 gives "BX-GP000007#42", matching the keys DesksTest builds from
// TabTasklist rows.
QString taskKey(const QString &number, int transaction)
{
    return number + QLatin1Char('#') + QString::number(transaction);
}

// A missing file gives an empty map; a line that is not a JSON object counts under "#0", since its
// number reads as empty and its transaction as 0.
QMap<QString, int> loggedTasks(const QString &logFile)
{
    QMap<QString, int> counts;
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return counts;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty()) {
            const QJsonObject frame = QJsonDocument::fromJson(line).object();
            ++counts[taskKey(frame.value("number").toString(), frame.value("transaction").toInt())];
        }
    return counts;
}

int logLineCount(const QString &logFile)
{
    QFile file(logFile);
    // Counts newline characters, so a last line without one is not counted; a missing file counts
    // 0.
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

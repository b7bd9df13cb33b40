/*
 * Implements the shared fixture that CtlDatabase tests rely on, plus two helpers for reading
 * results. SetUp creates the database with init-db before any test runs and leaves ctlProcess able
 * to sign in as admin. ctl, listing, expectSuccess and expectFailure all go through ctlProcess
 * with --user admin added. framesLogged and column turn a simulator log file and a JSON listing
 * into string lists that tests can compare.
 */
#include "CtlDatabase.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

const QString CtlDatabase::kPassword = QStringLiteral("secret");

void CtlDatabase::SetUp()
{
    // A separate process sets the admin password only for init-db; ctlProcess gets the sign-in
    // password instead.
    CtlProcess creator(folder.path());
    creator.setVariable(QStringLiteral("MARQUEELINK_ADMIN_PASSWORD"), kPassword);
    const CtlOutcome created = creator.run({QStringLiteral("init-db")});
    ASSERT_EQ(created.status, 0) << created.err.toStdString();
    ctlProcess.setVariable(QStringLiteral("MARQUEELINK_PASSWORD"), kPassword);
}

// The arguments are taken by value so that --user admin can be appended without changing the
// caller's list.
CtlOutcome CtlDatabase::ctl(QStringList arguments) const
{
    arguments << QStringLiteral("--user") << QStringLiteral("admin");
    return ctlProcess.run(arguments);
}

QJsonArray CtlDatabase::listing(const QStringList &arguments) const
{
    const CtlOutcome outcome = ctl(arguments + QStringList{QStringLiteral("--json")});
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    // If the output is not a JSON array, this returns an empty array; the failure shows through
    // the status check above.
    return QJsonDocument::fromJson(outcome.out.toUtf8()).array();
}

void CtlDatabase::expectSuccess(const QStringList &arguments) const
{
    const CtlOutcome outcome = ctl(arguments);
    // This ASSERT returns only from this helper, so the calling test keeps running after a
    // failure.
    ASSERT_EQ(outcome.status, 0) << arguments.join(' ').toStdString() << ": " << outcome.err.toStdString();
}

void CtlDatabase::writeGatewaySettings(int port, int connectTimeoutMs, int sendTimeoutMs) const
{
    QFile file(folder.filePath(QStringLiteral("marqueelink.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The settings file is overwritten with short waits so that failing sends end quickly.
    QTextStream(&file) << "[INFORMATION]\nServerIP=127.0.0.1\nServerPort=" << port
                       << "\nSendWaitMS=100\nRepeatCountFailed=2\nTcpConnTimeoutMS=" << connectTimeoutMs
                       << "\nSendTimeoutMS=" << sendTimeoutMs << "\nRecvTimeoutMS=2000\n";
}

void CtlDatabase::expectFailure(const QStringList &arguments, const QString &message) const
{
    const CtlOutcome outcome = ctl(arguments);
    EXPECT_EQ(outcome.status, 1) << arguments.join(' ').toStdString();
    // Surrounding whitespace, such as the trailing newline, is trimmed before comparing with the
    // message.
    EXPECT_EQ(outcome.err.trimmed(), message) << arguments.join(' ').toStdString();
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
}

QStringList framesLogged(const QString &logFile)
{
    QFile file(logFile);
    QStringList frames;
    // A missing log file, meaning the simulator received nothing, gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty()) {
            const QJsonObject frame = QJsonDocument::fromJson(line).object();
            // A frame for display BX-GP000001 with command 5 becomes "BX-GP000001:5"; a line that
            // is not JSON becomes ":0".
            frames << frame.value("number").toString() + ':' + QString::number(frame.value("command").toInt());
        }
    return frames;
}

QStringList column(const QJsonArray &rows, const QString &key)
{
    QStringList values;
    for (const QJsonValue &row : rows)
        values << row.toObject().value(key).toVariant().toString();
    return values;
}

#pragma once

#include "CtlProcess.h"

#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// One operator desk: a program folder of its own (its working directory, settings file and Temp)
// aimed at a database and a gateway, whose marqueelinkctl runs as admin with the password kPassword.
class Desk final
{
public:
    static const QString kPassword;

    // extraSettings: more "Key=value" lines for the desk's settings file.
    Desk(const QString &databaseUrl, int gatewayPort, int threadSendCount, const QString &extraSettings = {});

    QString path() const { return m_folder.path(); }
    // An environment variable for every later run of the desk.
    void setVariable(const QString &name, const QString &value) { m_ctl.setVariable(name, value); }
    CtlOutcome initDb() const { return m_ctl.run({QStringLiteral("init-db")}); }
    CtlOutcome run(const QStringList &arguments) const { return m_ctl.run(arguments); }
    // "send <command> --all" with a timeout of 50 s.
    CtlOutcome send(const QString &command) const { return m_ctl.run(sendArguments(command)); }
    bool startSend(QProcess &process, const QString &command) const
    {
        return m_ctl.start(process, sendArguments(command));
    }
    // "serve", signed in through a password file of mode 600 in the program folder.
    bool startServe(QProcess &process) const;
    // The same through bash running line, in which "$0" is marqueelinkctl and "$@" its arguments.
    bool startServeInShell(QProcess &process, const QString &line) const
    {
        return m_ctl.startInShell(process, line, serveArguments());
    }
    QStringList serveArguments() const;

private:
    static QStringList sendArguments(const QString &command);

    QTemporaryDir m_folder;
    CtlProcess m_ctl;
};

// Displays 1..count, named "屏<id>", with the numbers displayNumber(id).
void addDisplays(const QSqlDatabase &db, int count);
QString displayNumber(int displayId);

// A task as the gateway saw it: the display's number and the transaction number.
QString taskKey(const QString &number, int transaction);
// How often the simulator's frame log holds each task.
QMap<QString, int> loggedTasks(const QString &logFile);
int logLineCount(const QString &logFile);

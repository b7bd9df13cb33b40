#pragma once

#include "CtlProcess.h"

#include "TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QJsonArray>

// A fresh program folder and working directory with a database made by "marqueelinkctl init-db",
// whose operator admin has the password kPassword, and helpers that run commands as admin.
class CtlDatabase : public ::testing::Test
{
protected:
    static const QString kPassword;

    void SetUp() override;

    // Runs a command as admin.
    CtlOutcome ctl(QStringList arguments) const;
    // The JSON listing a command prints with --json.
    QJsonArray listing(const QStringList &arguments) const;
    void expectSuccess(const QStringList &arguments) const;
    // A settings file aimed at a gateway on loopback, with short pauses.
    void writeGatewaySettings(int port, int connectTimeoutMs = 2000, int sendTimeoutMs = 2000) const;
    // Status 1, exactly this message on standard error, nothing on standard output.
    void expectFailure(const QStringList &arguments, const QString &message) const;

    TempProgramFolder folder;
    CtlProcess ctlProcess{folder.path()};
};

// "number:command code" of each frame in a gateway simulator's log, in the order received.
QStringList framesLogged(const QString &logFile);

// The values of one key in every row of a listing.
QStringList column(const QJsonArray &rows, const QString &key);

/*
 * Reads a gateway frame log, where each line holds one JSON object, and turns every non-empty
 * object into a "command/transaction/number" string in file order.
 */
#pragma once

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

// command/transaction/number of every frame marqueelink-gateway logged (its --log file), in order;
// empty when nothing was logged.
inline QStringList loggedGatewayFrames(const QString &path)
{
    QFile file(path);
    QStringList result;
    // A missing or unreadable file gives the empty list rather than an error.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // Splitting on '\n' leaves an empty piece after the last newline. That piece, and any line
    // that is not a JSON object, parses to an empty object and is skipped. Missing fields format
    // as 0 or as an empty number.
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QJsonObject frame = QJsonDocument::fromJson(line).object();
        if (!frame.isEmpty())
            result.append(QStringLiteral("%1/%2/%3")
                              .arg(frame.value(QStringLiteral("command")).toInt())
                              .arg(frame.value(QStringLiteral("transaction")).toInt())
                              .arg(frame.value(QStringLiteral("number")).toString()));
    }
    return result;
}

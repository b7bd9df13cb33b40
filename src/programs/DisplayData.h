#pragma once

#include <QByteArray>
#include <QString>

// The display data of one page as the program command carries it, or why there is none. On
// failure the bytes are one zero byte and the count 0; the failure text is for the caller's log.
struct DisplayData final
{
    QByteArray bytes = QByteArray(1, '\0');
    int count = 0;
    QString failure;

    bool ok() const { return failure.isEmpty(); }
};

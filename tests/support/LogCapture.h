/*
 * Collects log lines for as long as the object lives. It attaches a sink to LogLines with its own
 * QObject as receiver, and the sink appends each line to a list. lines() runs pending events
 * before returning, so lines waiting in the event queue are included.
 */
#pragma once

#include "common/LogLines.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>

#include <algorithm>

// Collects the log lines queued while it lives.
class LogCapture final
{
public:
    LogCapture()
    {
        LogLines::instance().attachSink(&m_receiver, [this](const QString &line) { m_lines.append(line); });
    }

    QStringList lines()
    {
        // Delivers lines still waiting in the event queue before the list is read.
        QCoreApplication::processEvents();
        return m_lines;
    }

    bool anyContains(const QString &text)
    {
        // Goes through lines() so the check also sees lines not yet delivered.
        const QStringList all = lines();
        return std::any_of(all.cbegin(), all.cend(), [&text](const QString &line) { return line.contains(text); });
    }

private:
    QObject m_receiver;
    QStringList m_lines;
};

#pragma once

#include "common/Settings.h"

#include <QStringList>

#include <functional>
#include <vector>

// Asks the gateway one question (online displays, or received transaction numbers) with a fresh
// client on a worker thread, while the calling thread keeps processing its events; the client's
// messages come back with the answer, in order, for the caller's log.
class GatewayQuestion final
{
public:
    struct Online
    {
        bool answered = false;
        // The socket error when the gateway could not be reached or did not answer; 0 otherwise.
        int failure = 0;
        QStringList numbers; // reply order; texts up to their first zero byte
        QStringList messages;
    };
    struct Received
    {
        bool answered = false;
        int failure = 0;
        int count = 0;
        std::vector<quint16> numbers;
        QStringList messages;
    };
    using ProcessEvents = std::function<void()>;

    GatewayQuestion(const SettingsValues &settings, ProcessEvents processEvents);

    Online askOnline() const;
    Received askReceived() const;

    // What the status bar says when a question found no gateway: "网关连接失败：" and the cause.
    static QString failureText(int failure);

private:
    template <typename Answer, typename Ask> Answer ask(int portOffset, Ask question) const;

    SettingsValues m_settings;
    ProcessEvents m_processEvents;
};

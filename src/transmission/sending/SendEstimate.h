#pragma once

#include "common/Settings.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// What a send puts on the air and how long the send threads take to deliver it: every frame goes
// out in pieces with a pause after each full piece and waits one SendWaitMS before its
// acknowledgement is read; a program frame first waits for its page data. The queues work in
// parallel, the frames of one queue one after the other.
class SendEstimate final
{
public:
    struct Frame
    {
        int displayId = 0;
        int bytes = 0;
        bool program = false;
    };

    struct Pacing
    {
        int sendWaitMs = 0;
        int threadSendCount = 0;

        static Pacing of(const SettingsValues &settings) { return {settings.sendWaitMs, settings.threadSendCount}; }
    };

    struct Figures
    {
        int frames = 0;
        qint64 bytes = 0;
        int queues = 0;
        qint64 milliseconds = 0;
    };

    static Figures of(const std::vector<Frame> &frames, const Pacing &pacing);
    // The time one frame holds its queue.
    static qint64 frameMs(const Frame &frame, const Pacing &pacing);
    // The line the confirmations and "--dry-run" show.
    static QString text(const Figures &figures);
    // Rounded: "12.3秒" below a minute, "2分05秒" from a minute on.
    static QString duration(qint64 milliseconds);
};

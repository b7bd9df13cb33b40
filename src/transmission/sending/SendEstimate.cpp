/*
 * Estimates a send by adding up, per queue, the time each frame holds that queue: the page settle
 * wait for a program frame, a pause for each piece that asks for one, and the send wait. Queues
 * run in parallel, so the longest queue total is the delivery time. The text helpers turn the
 * figures into the confirmation line.
 */
#include "transmission/sending/SendEstimate.h"

#include "transmission/protocol/FramePieces.h"
#include "transmission/tasks/Queues.h"
#include "transmission/sending/TSendThread.h"

#include <algorithm>
#include <map>

SendEstimate::Figures SendEstimate::of(const std::vector<Frame> &frames, const Pacing &pacing)
{
    Figures figures;
    std::map<int, qint64> queueMs;
    for (const Frame &frame : frames) {
        ++figures.frames;
        figures.bytes += frame.bytes;
        // Keyed by queue number, so frames of displays that share a queue add up, while the map's
        // size counts the queues in use.
        queueMs[Queues::of(frame.displayId, pacing.threadSendCount)] += frameMs(frame, pacing);
    }
    figures.queues = static_cast<int>(queueMs.size());
    for (const auto &[queue, milliseconds] : queueMs)
        figures.milliseconds = std::max(figures.milliseconds, milliseconds);
    return figures;
}

qint64 SendEstimate::frameMs(const Frame &frame, const Pacing &pacing)
{
    qint64 milliseconds = frame.program ? TSendThread::kPageSettleMs : 0;
    for (const FramePiece &piece : FramePieces::plan(frame.bytes))
        if (piece.pauseAfter)
            milliseconds += FramePieces::kPauseMs;
    return milliseconds + pacing.sendWaitMs;
}

QString SendEstimate::text(const Figures &figures)
{
    return QStringLiteral("共%1帧，%2字节，%3个队列并行，预计%4送达")
        .arg(figures.frames)
        .arg(figures.bytes)
        .arg(figures.queues)
        .arg(duration(figures.milliseconds));
}

QString SendEstimate::duration(qint64 milliseconds)
{
    // Rounding is to the nearest tenth of a second: 59949 ms gives 599 tenths, shown as "59.9秒".
    // 59950 ms gives 600 tenths and switches to the minute form: (59950+500)/1000 = 60 seconds,
    // shown as "1分00秒".
    const qint64 tenths = (milliseconds + 50) / 100;
    if (tenths < 600)
        return QStringLiteral("%1.%2秒").arg(tenths / 10).arg(tenths % 10);
    const qint64 seconds = (milliseconds + 500) / 1000;
    return QStringLiteral("%1分%2秒").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

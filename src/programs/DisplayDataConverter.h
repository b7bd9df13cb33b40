#pragma once

#include "programs/DisplayData.h"

#include <QByteArray>

#include <chrono>
#include <functional>

// Turns a program's stored page image into the display data the controller receives. Runs on
// send threads; shows nothing and returns its failure text for the caller to log.
class DisplayDataConverter final
{
public:
    // Makes <n>.bmp in Temp present and current when it can (FetchPageImage): called before every
    // read, since another workstation may have saved the program since the file was cached. An
    // AppError it throws (a refused statement) becomes the failure text.
    using PageImageFetcher = std::function<void(int programId)>;

    static constexpr std::chrono::milliseconds kSettleTime{100};

    explicit DisplayDataConverter(PageImageFetcher fetchPageImage, std::chrono::milliseconds settleTime = kSettleTime);

    // The packed page of a program at width x height (160 x 112 on every display).
    DisplayData PageImageToDisplayData(int programId, int width, int height) const;

    // The page-data service of the send threads: the page image is fetched from the program row on
    // the calling thread's own connection when Temp lacks it or holds a stale one; the thread takes
    // the settle pause itself.
    static DisplayData onSendThread(int programId, int width, int height);

    // The packed page of a bitmap file held in memory, stretched to width x height when its size
    // differs.
    static DisplayData convert(const QByteArray &file, int width, int height);

private:
    PageImageFetcher m_fetchPageImage;
    std::chrono::milliseconds m_settleTime;
};

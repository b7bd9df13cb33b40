#pragma once

#include "transmission/protocol/ClockArea.h"
#include "transmission/protocol/PageArea.h"
#include "transmission/protocol/PageRecord.h"
#include "transmission/protocol/TimePair.h"

#include <QByteArray>
#include <QDateTime>

#include <vector>

// Everything a command packet is built from besides the target: program sections, clock strip, page
// records and data, schedule pairs, play list and delete list. Adders answer false at their limits.
class TaskParameters final
{
public:
    static constexpr int kMaxPageRecords = 99;
    static constexpr int kMaxPageData = 5000;
    static constexpr int kMaxTimePairs = 3;
    static constexpr int kMaxListEntries = 99;

    // Clears the section switches, page records, time pairs, play list and delete list; the program
    // number and dates, clock strip, page area and page data stay.
    void reset();

    void setProgramInfo(int programNumber, bool pageList, bool clockArea, bool countdownArea, bool secondPageList,
                        const QDateTime &start, const QDateTime &end);
    void setClockArea(const ClockArea &area) { m_clockArea = area; }
    void setPageArea(const PageArea &area) { m_pageArea = area; }
    bool addPageRecord(int programId, int entryMode, int stay, int step);
    bool setPageData(const QByteArray &data);
    bool addTimePair(const QTime &on, const QTime &off);
    bool addPlayListEntry(int entry);
    bool addDeleteEntry(int entry);

    int programNumber() const { return m_programNumber; }
    bool pageListOn() const { return m_pageListOn; }
    bool clockAreaOn() const { return m_clockAreaOn; }
    bool countdownAreaOn() const { return m_countdownAreaOn; }
    bool secondPageListOn() const { return m_secondPageListOn; }
    const QDateTime &start() const { return m_start; }
    const QDateTime &end() const { return m_end; }
    const ClockArea &clockArea() const { return m_clockArea; }
    const PageArea &pageArea() const { return m_pageArea; }
    const std::vector<PageRecord> &pageRecords() const { return m_pageRecords; }
    const QByteArray &pageData() const { return m_pageData; }
    const std::vector<TimePair> &timePairs() const { return m_timePairs; }
    const QByteArray &playList() const { return m_playList; }
    const QByteArray &deleteList() const { return m_deleteList; }

private:
    int m_programNumber = 0;
    bool m_pageListOn = false;
    bool m_clockAreaOn = false;
    bool m_countdownAreaOn = false;
    bool m_secondPageListOn = false;
    QDateTime m_start;
    QDateTime m_end;
    ClockArea m_clockArea;
    PageArea m_pageArea;
    std::vector<PageRecord> m_pageRecords;
    QByteArray m_pageData;
    std::vector<TimePair> m_timePairs;
    QByteArray m_playList;
    QByteArray m_deleteList;
};

/*
 * Holds the parts of one command packet as plain fields and lists. Each adder checks its kMax
 * limit first and, once the limit is reached, answers false without changing anything. Page
 * records have out-of-range step and stay values replaced by fixed defaults rather than refused.
 */
#include "transmission/protocol/TaskParameters.h"

void TaskParameters::reset()
{
    m_pageListOn = false;
    m_clockAreaOn = false;
    m_countdownAreaOn = false;
    m_secondPageListOn = false;
    m_pageRecords.clear();
    m_timePairs.clear();
    m_playList.clear();
    m_deleteList.clear();
}

void TaskParameters::setProgramInfo(int programNumber, bool pageList, bool clockArea, bool countdownArea,
                                    bool secondPageList, const QDateTime &start, const QDateTime &end)
{
    m_programNumber = programNumber;
    m_pageListOn = pageList;
    m_clockAreaOn = clockArea;
    m_countdownAreaOn = countdownArea;
    m_secondPageListOn = secondPageList;
    m_start = start;
    m_end = end;
}

bool TaskParameters::addPageRecord(int programId, int entryMode, int stay, int step)
{
    if (static_cast<int>(m_pageRecords.size()) >= kMaxPageRecords)
        return false;
    // Out-of-range values fall back rather than fail: step 70 becomes 0 and stay 300 becomes 10,
    // while step 62 and stay 255 pass unchanged.
    const int checkedStep = step >= 0 && step <= 62 ? step : 0;
    const int checkedStay = stay >= 0 && stay <= 255 ? stay : 10;
    // The initializer gives step before stay, the reverse of the argument order.
    m_pageRecords.push_back({programId, entryMode, checkedStep, checkedStay});
    return true;
}

bool TaskParameters::setPageData(const QByteArray &data)
{
    // A payload of exactly 5000 bytes is accepted; a longer one is refused and the earlier page
    // data stays.
    if (data.size() > kMaxPageData)
        return false;
    m_pageData = data;
    return true;
}

bool TaskParameters::addTimePair(const QTime &on, const QTime &off)
{
    if (static_cast<int>(m_timePairs.size()) >= kMaxTimePairs)
        return false;
    m_timePairs.push_back({on, off});
    return true;
}

bool TaskParameters::addPlayListEntry(int entry)
{
    if (m_playList.size() >= kMaxListEntries)
        return false;
    // Only the low byte is kept, so entry 300 is stored as 44 and -1 as the byte 0xFF.
    m_playList.append(static_cast<char>(entry & 0xFF));
    return true;
}

bool TaskParameters::addDeleteEntry(int entry)
{
    if (m_deleteList.size() >= kMaxListEntries)
        return false;
    // Same one-byte truncation and limit of 99 entries as the play list.
    m_deleteList.append(static_cast<char>(entry & 0xFF));
    return true;
}

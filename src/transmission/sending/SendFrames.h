#pragma once

#include "transmission/tasks/PlayList.h"
#include "transmission/sending/SendEstimate.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <map>

// The frames task rows become, built with the packet and frame code the send threads use: a
// program frame carries the display's play list and a full page, a play-list frame the play list.
class SendFrames final
{
public:
    explicit SendFrames(const QSqlDatabase &db);

    SendEstimate::Frame commandFrame(int displayId, int code, const QString &cmdStr);
    SendEstimate::Frame programFrame(int displayId);

    // The packed page of a blank program page: every page has this size on the wire.
    static const QByteArray &pageData();

private:
    int playListLength(int displayId);
    static int frameBytes(const QByteArray &packet);

    PlayListQuery m_playLists;
    std::map<int, int> m_playListLengths;
};

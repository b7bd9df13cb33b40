/*
 * Switches the current display only when the id differs, loading the play list into a local first
 * and assigning all three fields after the loader returns.
 */
#include "transmission/sending/CurrentDisplay.h"

void CurrentDisplay::switchTo(int displayId, const QString &number, const PlayListLoader &loadPlayList)
{
    if (m_displayId == displayId)
        return;
    QStringList playList = loadPlayList(displayId);
    m_displayId = displayId;
    m_number = number;
    m_playList = std::move(playList);
}

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The display a pass is sending to: its id, the GPRS number of its first row and its play list.
// The three change together, and only once the play list has loaded, so that a failed load never
// sends the next display's rows to the previous display's number.
class CurrentDisplay final
{
public:
    using PlayListLoader = std::function<QStringList(int displayId)>;

    // Makes the row's display current unless it already is; rows of the current display keep the
    // number of its first row. When the loader throws, nothing changes and the error passes on.
    void switchTo(int displayId, const QString &number, const PlayListLoader &loadPlayList);

    const QString &number() const { return m_number; }
    const QStringList &playList() const { return m_playList; }

private:
    std::optional<int> m_displayId;
    QString m_number;
    QStringList m_playList;
};

#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <chrono>
#include <functional>

// When the views marked by announcements reload.
struct DeskChangeTiming
{
    // The pause in announcements after which the marked views reload.
    std::chrono::milliseconds quiet{300};
    // The longest a view waits after its first announcement while they keep coming.
    std::chrono::milliseconds longest{2000};
};

// The views of the console that follow another desk's changes, and when they reload: the tables
// named by change announcements mark their views, and the marked views reload once the
// announcements pause, so that a burst of changes costs one reload of each view. Reloads wait
// while the console cannot take them (a modal dialog or a refresh running on the views).
class DeskChangeReloads final : public QObject
{
    Q_OBJECT

public:
    enum class View { DisplayTree, AllPrograms, ProgramDisplays, TaskList };

    struct Hooks
    {
        std::array<std::function<void()>, 4> reloads; // by View; an empty one is skipped
        std::function<bool()> canReloadNow;           // empty: always
        std::function<void(const QString &)> reportFailure;
    };

    explicit DeskChangeReloads(DeskChangeTiming timing = {}, QObject *parent = nullptr);

    Hooks &hooks() { return m_hooks; }
    // The views that show a table, by its lower-case name; none for another table.
    static QList<View> viewsOf(const QString &table);

    // An announcement that the table changed.
    void tableChanged(const QString &table);

private:
    void reloadMarked();
    void reload(View view);

    DeskChangeTiming m_timing;
    Hooks m_hooks;
    QTimer m_timer;
    QElapsedTimer m_sinceFirstMark;
    std::array<bool, 4> m_marked{};
};

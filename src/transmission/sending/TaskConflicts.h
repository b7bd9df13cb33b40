#pragma once

#include "transmission/tasks/DisplaySelection.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <vector>

// Rows still waiting to be submitted that a new command contradicts: power off while power on
// waits and the reverse, a second schedule or brightness while one waits, deleting the stored
// programs while a program send waits. Replacing deletes those rows, so that the display gets
// the new command alone.
class TaskConflicts final
{
public:
    struct Conflict
    {
        int rid = 0;
        QString displayName;
        QString text;
    };

    explicit TaskConflicts(const QSqlDatabase &db);

    // The waiting rows of the displays that the command (code and caption) contradicts.
    std::vector<Conflict> find(int code, const QString &caption,
                               const std::vector<DisplaySelection::Display> &displays) const;
    // Deletes the rows that are still waiting; a row submitted meanwhile stays.
    void replace(const std::vector<Conflict> &conflicts) const;

    // What the confirmation says about a waiting row (caption, matter) the new command contradicts;
    // empty when it does not.
    static QString contradiction(int code, const QString &caption, int waitingCode, const QString &waitingCaption,
                                 const QString &waitingMatter);
    static QStringList lines(const std::vector<Conflict> &conflicts);

private:
    QSqlDatabase m_db;
};

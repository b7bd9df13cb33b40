#pragma once

#include "programs/saving/ProgramEditSession.h"
#include "programs/saving/ProgramRecords.h"
#include "programs/saving/ProgramRow.h"

#include <QList>
#include <QString>

#include <functional>

class ProgramSaveHost;
class StagedProgramFiles;

// The three ways the editor writes a program: save, save under a new name, and save for all the
// selected displays of the display tree. Each keeps the editor's session values up to date. A save
// writes the program row, its links and its files together or not at all.
class ProgramSaver final
{
public:
    ProgramSaver(ProgramEditSession &session, ProgramSaveHost &host);

    // True when the program row, its links and its files were all written. A database error ends the
    // save with nothing written and reaches the caller, who reports it; the save commands are unlocked.
    bool TBtSave();
    bool SaveProgramAs(const QString &newName);
    bool saveForAllSelected();

    static QString emptyNameMessage();

private:
    enum class Links { OfTheOpening, ReplaceSelected };
    // What a save does to the program's link with one display.
    struct LinkStep
    {
        enum class Kind { Insert, ResetOrInsert, Replace };
        Kind kind;
        int displayId;
    };

    bool save(Links links);
    bool saveSteps(Links links);
    bool saveAsSteps(const QString &newName);
    bool refuseEmptyName();
    bool refuseDuplicate(const QString &name);
    void takeNewNumbers(const QSqlDatabase &db);
    // Saves the program as a new one under new numbers, with the links the callable lists.
    bool insertNewProgram(const QString &name, const std::function<QList<LinkStep>()> &links);
    // The row with the program number and play position taken again, under the database's lock for
    // new numbers, where another program has them by now; the session keeps them. Within the save's
    // transaction.
    ProgramRow withNumbersTakenNow(const QSqlDatabase &db, ProgramRow row);
    ProgramRow rowFor(const QString &name) const;
    bool ConfirmProgramNumber(int number) const;
    QList<LinkStep> selectedDisplayLinks(LinkStep::Kind kind);
    QList<LinkStep> linksOfOpening();
    QList<LinkStep> copiedLinks(int fromProgramId);
    bool writeProgram(bool insert, const ProgramRow &row, const QList<LinkStep> &links, StagedProgramFiles &files);
    bool writeTogether(bool insert, const ProgramRow &row, const QList<LinkStep> &links, StagedProgramFiles &files);
    void applyLink(const LinkStep &step);
    void addLink(int displayId);
    int progressMaximum() const;

    ProgramEditSession &m_session;
    ProgramSaveHost &m_host;
    ProgramRecords m_records;
    // The operator agreed to save a new program under a number another program has.
    bool m_sharedNumberAccepted = false;
};

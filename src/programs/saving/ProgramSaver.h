#pragma once

#include "programs/saving/SaveTargetNode.h"
#include "programs/saving/ProgramEditSession.h"
#include "programs/saving/ProgramRecords.h"
#include "programs/saving/ProgramRow.h"

#include <QList>
#include <QString>

class ProgramSaveHost;

// The three ways the editor writes a program: save, save under a new name, and save for all the
// selected displays of the display tree. Each keeps the editor's session values up to date.
class ProgramSaver final
{
public:
    ProgramSaver(ProgramEditSession &session, ProgramSaveHost &host);

    // True when the program row, its links and its files were all written.
    bool TBtSave();
    bool SaveProgramAs(const QString &newName);
    bool saveForAllSelected();

    static QString emptyNameMessage();

private:
    enum class Links { OfTheOpening, ReplaceSelected };

    bool save(Links links);
    bool saveSteps(Links links);
    bool saveAsSteps(const QString &newName);
    bool refuseEmptyName();
    bool refuseDuplicate(const QString &name);
    void takeNewNumbers(const QSqlDatabase &db);
    ProgramRow rowFor(const QString &name) const;
    bool ConfirmProgramNumber(int number) const;
    void linkSelectedDisplays(bool replace);
    void relinkDisplaysOfOpening();
    void copyLinks(int fromProgramId);
    void addLink(int displayId);
    bool storeFiles();
    int progressMaximum() const;

    ProgramEditSession &m_session;
    ProgramSaveHost &m_host;
    ProgramRecords m_records;
    bool m_rowWritten = false;
};

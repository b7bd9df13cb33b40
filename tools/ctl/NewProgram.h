#pragma once

#include "programs/saving/ProgramEditSession.h"

#include <QList>
#include <QSize>
#include <QString>

class QTextDocument;

// A new program saved from the command line exactly as the program editor saves one: the name and
// content it was given, the play settings a new program starts with, the given displays as the
// selected tree nodes. Questions of the save get the answer No.
class NewProgram final
{
public:
    // The page of the first display, as the editor opens a new program for it.
    explicit NewProgram(int firstDisplayId);

    QSize pageSize() const { return {m_session.width, m_session.height}; }

    // True when the program was saved; a refusal has then been written to standard error. Throws
    // AppError when the page image cannot be made or the database fails.
    bool save(const QString &name, const QTextDocument &document, const QList<int> &displayIds);
    int programId() const { return m_session.programId; }

private:
    ProgramEditSession m_session;
};

#pragma once

#include "TempProgramFolder.h"

#include <QSqlDatabase>

// A test's own program folder with a new local SQLite database holding the complete schema,
// configured as the process's local database; this thread's connection is closed at the end.
class TestDatabase final
{
public:
    TestDatabase();
    ~TestDatabase();

    QSqlDatabase db() const;
    const TempProgramFolder &folder() const { return m_folder; }

private:
    TempProgramFolder m_folder;
};

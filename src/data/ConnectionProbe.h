#pragma once

#include "data/DatabaseTarget.h"

#include <QString>

// Tries a database address the way the programs will use it, so that an operator can mend a wrong
// one before saving it, and says in plain words what failed: the host cannot be found or reached,
// the server refuses the connection, the password is wrong, the database is missing. Every try is
// bounded by the target's connect time-out. Addresses appear with their password hidden.
namespace ConnectionProbe {

struct Outcome
{
    bool ok = false;
    QString message;
};

// The local database: connects and checks that it holds this system's tables.
Outcome tryLocal(const DatabaseTarget &target);
// The server database of the recycle bin: connects.
Outcome tryServer(const DatabaseTarget &target);

// What a PostgreSQL driver message means, in plain words; "连接失败" when not recognised.
QString plainWords(const QString &driverMessage);

} // namespace ConnectionProbe

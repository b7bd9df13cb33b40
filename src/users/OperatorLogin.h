#pragma once

#include <QString>

// One operator's login on the local database, from the login window or a login file: the check,
// and on success the name kept as the current operator (LastOpr).
namespace OperatorLogin {

// What the operator is told when the check fails.
QString failureText();

// True when name and password (trimmed) belong to an operator who may log in; the name is then the
// current operator. A failed write of LastOpr is silent: the login itself succeeded. Throws DbError.
bool logIn(const QString &name, const QString &password);

} // namespace OperatorLogin

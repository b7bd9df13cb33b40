#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The play list of a display: PI_LineSpace - 1 of every linked program (recycle bin included), in
// play order, as decimal texts.
QStringList LoadPlayList(const QSqlDatabase &db, int displayId);

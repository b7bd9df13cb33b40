#pragma once

#include <QSqlDatabase>

// Deletes a display with its program links; a program left without any link is deleted outright
// (it does not go to the recycle bin). There is no transaction: a failure part-way keeps what was
// already deleted and throws DbError.
class DisplayDeletion final
{
public:
    explicit DisplayDeletion(const QSqlDatabase &db);

    void remove(int displayId) const;

private:
    QSqlDatabase m_db;
};

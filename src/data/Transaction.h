#pragma once

#include <QSqlDatabase>

#include <functional>

// One transaction on a connection, so that an operation writing many rows costs one commit and
// lands whole. It is rolled back when the scope is left without commit(), for example by an error.
class Transaction final
{
public:
    enum class Lock {
        // SQLite takes the write lock at the first change.
        Deferred,
        // SQLite takes the write lock at once, waiting for it under the busy time-out: a transaction
        // that reads before it writes would otherwise fail at its first change when another
        // connection committed meanwhile.
        Write,
    };

    // Begins the transaction; throws DbError.
    explicit Transaction(QSqlDatabase db, Lock lock = Lock::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Throws DbError; the transaction is then rolled back.
    void commit();

    // Runs the statement(s) of the callable so that, when it throws DbError, only their own effect
    // is undone and the transaction stays usable; the error is passed on.
    void runAlone(const std::function<void()> &statement) const;

private:
    void beginImmediate();

    QSqlDatabase m_db;
    bool m_open = false;
};

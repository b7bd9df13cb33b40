/*
 * Runs the task producers inside the test process, the way a producing-only console does: a
 * TaskProducer writes task rows for a fake display tree through ServiceQueues, and nothing here
 * sends them. The constructor points this thread's Database at the given target and the destructor
 * closes that thread connection. produce picks a command by its caption, and count, tasks and
 * waitForSubmitted read TabTasklist back to see how a serve process handled the rows.
 */
#pragma once

#include "Desk.h"
#include "SendingFixture.h"

#include "data/Database.h"
#include "data/SqlStatement.h"
#include "transmission/sending/ServiceQueues.h"
#include "transmission/tasks/TaskCommand.h"
#include "transmission/sending/TaskProducer.h"

#include <gtest/gtest.h>

#include <vector>

// The core of a console with ProduceOnly=1, used the way such a console uses it: the producers
// over a display tree, their rows handed to nobody but the database.
class ProducingConsole final
{
public:
    // Members are built in declaration order, m_tree, m_queues and then m_producer, so the
    // producer gets a constructed queue and tree; its callbacks answer Go to every send
    // confirmation and append messages to lines.
    ProducingConsole(const DatabaseTarget &target, int displays)
        : m_queues([this](const QString &line) { lines << line; })
        , m_producer(m_queues, m_tree,
                     {[](const SendConfirmation &) { return SendConfirmation::Answer::Go; },
                      [this](const QString &line) { lines << line; }, [this](const QString &line) { lines << line; },
                      [] {}, [] {}})
    {
        Database::configure(target);
        for (int id = 1; id <= displays; ++id)
            m_tree.add(id, QStringLiteral("屏%1").arg(id), displayNumber(id));
    }
    ~ProducingConsole() { Database::closeThreadConnection(); }
    ProducingConsole(const ProducingConsole &) = delete;
    ProducingConsole &operator=(const ProducingConsole &) = delete;

    void produce(const QString &caption)
    {
        for (const TaskCommand &command : TaskCommand::selectedDisplayCommands())
            if (command.caption == caption)
                return m_producer.produceCommand(command);
        // Reached only when no selected-display command has the caption; FAIL ends the function,
        // so a wrong caption fails the test rather than producing nothing.
        FAIL() << "no command " << caption.toStdString();
    }

    int count(const QString &submitState) const
    {
        SqlStatement statement(Database::local(),
                               QStringLiteral("SELECT COUNT(*) FROM TabTasklist WHERE SubmitState=?"));
        statement.bind(submitState).exec();
        // -1 when the query returns no row, which keeps a failed read apart from a real count of
        // zero.
        return statement.next() ? statement.value(0).toInt() : -1;
    }

    struct Task
    {
        QString key;
        QString state;
    };
    std::vector<Task> tasks() const
    {
        std::vector<Task> rows;
        SqlStatement statement(Database::local(),
                               QStringLiteral("SELECT DI_GPRSNum,CMDID,SubmitState FROM TabTasklist ORDER BY rid"));
        statement.exec();
        while (statement.next())
            rows.push_back(
                {taskKey(statement.value(0).toString(), statement.value(1).toInt()), statement.value(2).toString()});
        return rows;
    }

    bool waitForSubmitted(int rows, int timeoutMs) const
    {
        return SendingFixture::waitUntil([&] { return count(QStringLiteral("已提交")) == rows; }, timeoutMs);
    }

    QStringList lines;

private:
    FakeDisplayTree m_tree;
    ServiceQueues m_queues;
    TaskProducer m_producer;
};

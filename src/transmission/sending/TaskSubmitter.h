#pragma once

#include "programs/DisplayData.h"
#include "transmission/tasks/ResultStatements.h"
#include "transmission/tasks/TaskRecord.h"

#include <QString>
#include <QStringList>

#include <functional>

class TGatewayClient;

// Prepares the gateway client for one task row by its command code and sends it: start line,
// parameters, operation, then the result statements and lines of the outcome.
class TaskSubmitter final
{
public:
    struct Target
    {
        QString serverIp;
        int serverPort = 0;
        int sendTimeoutMs = 0;
    };
    // The page data of a program at width x height; called without any lock held, it takes the
    // bitmap lock itself.
    using PageData = std::function<DisplayData(int programId, int width, int height)>;
    using Log = std::function<void(const QString &line, int level)>;

    enum class Result { Acknowledged, Failed, Unknown };

    TaskSubmitter(Target target, PageData pageData, Log log);

    // Raises AppError (or std::exception) for malformed rows; the caller reports and goes on.
    Result submit(TGatewayClient &client, const TaskRecord &row, const QString &number, const QStringList &playList,
                  ResultStatements::Outcome &outcome) const;

private:
    void aim(TGatewayClient &client, const QString &number, int cmdId) const;
    bool sendCommand(TGatewayClient &client, int code, const TaskRecord &row, const QStringList &playList) const;
    bool sendProgram(TGatewayClient &client, const TaskRecord &row, const QString &number,
                     const QStringList &playList) const;

    Target m_target;
    PageData m_pageData;
    Log m_log;
};

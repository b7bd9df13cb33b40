#include "ServeCommand.h"

#include "CtlLog.h"
#include "ServiceNotifier.h"
#include "TerminationSignals.h"

#include "common/AppError.h"
#include "common/SendThreadLock.h"
#include "common/Settings.h"
#include "data/ChangeListener.h"
#include "data/Database.h"
#include "data/StopDeadline.h"
#include "programs/DisplayDataConverter.h"
#include "transmission/sending/SendService.h"

#include <QCoreApplication>

namespace {

// On PostgreSQL new task rows wake the service at once; the poll stays for a lost announcement
// and is all there is on SQLite.
void listenForNewTasks(ChangeListener &changes, SendService &service, const CtlLog::Line &log)
{
    QObject::connect(&changes, &ChangeListener::tableChanged, &service, [&service](const QString &table) {
        if (table == QLatin1String("tabtasklist"))
            service.wake();
    });
    QObject::connect(&changes, &ChangeListener::connectionNotice, [&log](const QString &line) { log(line); });
    try {
        if (changes.start(Database::target()))
            log(QStringLiteral("正在监听数据变更通知"));
    } catch (const AppError &error) {
        log(error.message());
    }
}

} // namespace

int ServeCommand::run(const CommandLine &)
{
    SendThreadLock lock(Database::target().sendLockFile());
    if (!lock.acquire())
        throw AppError(SendThreadLock::serviceRefusal());
    const CtlLog::Line log = CtlLog::toFileAnd(stdout);
    const StopDeadline deadline(
        [&log] { log(QStringLiteral("发送服务未能按时退出,强制结束;未保存的提交结果留待再次发送")); });
    TerminationSignals termination;
    SendService service({log, &DisplayDataConverter::onSendThread, nullptr}, log,
                        [] { return Settings::instance().values(); });
    QObject::connect(&termination, &TerminationSignals::received, [&log](int signalNumber) {
        log(QStringLiteral("收到信号%1,发送服务正在退出......").arg(signalNumber));
        QCoreApplication::quit();
    });
    // The send threads and gateway questions read the settings at each connection: the new time-outs
    // hold from the next one.
    QObject::connect(&termination, &TerminationSignals::hangup, [&log] {
        CtlLog::reopen();
        try {
            Settings::instance().rereadTimeouts();
            log(QStringLiteral("收到信号SIGHUP,已重新打开日志文件并重新读取超时设置"));
        } catch (const AppError &error) {
            log(QStringLiteral("收到信号SIGHUP,已重新打开日志文件；超时设置未能重新读取,沿用原设置：")
                + error.message());
        }
    });
    const SettingsValues settings = Settings::instance().values();
    log(QStringLiteral("发送服务已启动,数据库:%1,网关:%2:%3")
            .arg(Database::target().isSqlite() ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                 settings.serverIp)
            .arg(settings.serverPort));
    ChangeListener changes;
    listenForNewTasks(changes, service, log);
    service.start();
    // Ready once the database is open and the queues started, not after a first pass over a
    // backlog; the watchdog pings come from the event loop the service runs on.
    ServiceNotifier notifier;
    notifier.ready();
    notifier.startWatchdog();
    QCoreApplication::exec();
    notifier.stopping();
    service.stop();
    if (deadline.connectionsCut()) {
        log(QStringLiteral("数据库未能按时应答,其连接已中断,发送服务已退出."));
        return 1;
    }
    log(QStringLiteral("发送服务已退出."));
    return 0;
}

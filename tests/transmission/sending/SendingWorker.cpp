// A console stand-in for the restart test: serves every queue that has waiting task rows in the
// program folder's database against the gateway on the given port, until it is killed.
#include "data/Database.h"
#include "transmission/sending/SendThreadPool.h"
#include "transmission/sending/WaitingQueues.h"

#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    SettingsValues settings;
    settings.serverPort = QString::fromLatin1(argv[1]).toInt();
    settings.sendWaitMs = 10;
    settings.tcpConnTimeoutMs = 2000;
    Database::configure(DatabaseTarget());
    SendThreadPool pool(
        {[](const QString &) {}, [](int, int, int) { return DisplayData(); }, nullptr}, [](const QString &) {},
        [&] { return settings; });
    WaitingQueues(pool, settings.threadSendCount).start(Database::local());
    return QGuiApplication::exec();
}

/*
 * Keeps a PostgreSQL connection subscribed to the change channel and turns each notification on it
 * into a tableChanged signal. start opens the connection and subscribes, then a timer calls check,
 * which does nothing while the connection is healthy. Once the connection is lost, check closes it
 * and retries listen on every tick until it succeeds, then reports every shared table as changed.
 * stop ends the timer and closes the connection, and both start and the destructor call it first.
 */
#include "data/ChangeListener.h"

#include "data/ChangeAnnouncements.h"
#include "data/ConnectionWatch.h"
#include "data/Database.h"
#include "data/DbError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

ChangeListener::ChangeListener(QObject *parent)
    : QObject(parent)
    , m_connectionName(QStringLiteral("changes-%1").arg(reinterpret_cast<quintptr>(this)))
{
    m_check.setInterval(kDefaultCheckIntervalMs);
    connect(&m_check, &QTimer::timeout, this, &ChangeListener::check);
}

ChangeListener::~ChangeListener()
{
    stop();
}

bool ChangeListener::start(const DatabaseTarget &target)
{
    // A second start first drops the previous connection and timer.
    stop();
    if (target.isSqlite())
        return false;
    m_target = target;
    listen();
    m_check.start();
    return true;
}

void ChangeListener::listen()
{
    QSqlDriver *driver = Database::open(m_connectionName, m_target).driver();
    // Each listen opens a new connection, and its driver gets its own hook-up.
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString &name, QSqlDriver::NotificationSource, const QVariant &payload) {
                if (name == ChangeAnnouncements::channel())
                    emit tableChanged(payload.toString());
            });
    // On refusal the opened connection is closed before the throw, so the next try starts clean.
    if (!driver->subscribeToNotification(ChangeAnnouncements::channel())) {
        const QString text = driver->lastError().text();
        Database::close(m_connectionName);
        throw DbError(QStringLiteral("无法监听数据变更通知：%1").arg(text));
    }
    m_listening = true;
}

void ChangeListener::check()
{
    if (m_listening && !connectionBroken())
        return;
    if (m_listening) {
        m_listening = false;
        Database::close(m_connectionName);
        emit connectionNotice(QStringLiteral("数据变更通知的连接已断开，正在重新连接"));
    }
    try {
        listen();
    } catch (const DbError &) {
        return;
    }
    emit connectionNotice(QStringLiteral("数据变更通知已重新连接，其他席位的变更重新读取"));
    for (const QString &table : ChangeAnnouncements::tables())
        emit tableChanged(table);
}

// The driver reads the connection whenever it becomes readable, so a closed connection shows in
// its status without a round trip to the server that could block the thread.
bool ChangeListener::connectionBroken() const
{
    return ConnectionWatch::lost(QSqlDatabase::database(m_connectionName, false));
}

void ChangeListener::stop()
{
    m_check.stop();
    m_listening = false;
    Database::close(m_connectionName);
}

#include "data/ChangeListener.h"

#include "data/ChangeAnnouncements.h"
#include "data/Database.h"
#include "data/DbError.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

ChangeListener::ChangeListener(QObject *parent)
    : QObject(parent)
    , m_connectionName(QStringLiteral("changes-%1").arg(reinterpret_cast<quintptr>(this)))
{
}

ChangeListener::~ChangeListener()
{
    stop();
}

bool ChangeListener::start(const DatabaseTarget &target)
{
    stop();
    if (target.isSqlite())
        return false;
    QSqlDriver *driver = Database::open(m_connectionName, target).driver();
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString &name, QSqlDriver::NotificationSource, const QVariant &payload) {
                if (name == ChangeAnnouncements::channel())
                    emit tableChanged(payload.toString());
            });
    if (!driver->subscribeToNotification(ChangeAnnouncements::channel())) {
        const QString text = driver->lastError().text();
        stop();
        throw DbError(QStringLiteral("无法监听数据变更通知：%1").arg(text));
    }
    m_listening = true;
    return true;
}

void ChangeListener::stop()
{
    m_listening = false;
    Database::close(m_connectionName);
}

/*
 * Writes and reads the user log table Tab_UserLog, and supplies this computer's host name and IPv4
 * address. Each written row carries the subject, the address, the host name, the information and
 * the current time. The insert runs under the process-wide database write lock. UserLogRows
 * returns the rows between two dates as text and calls back once for each row read.
 */
#include "users/UserLog.h"

#include "common/Clock.h"
#include "common/ProcessState.h"
#include "common/TextFormat.h"
#include "data/Database.h"
#include "data/SqlStatement.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <array>
#include <mutex>

namespace {

constexpr int kMaxHostNameBytes = 64;

QByteArray hostName()
{
    std::array<char, kMaxHostNameBytes + 1> buffer{};
    // gethostname may leave a truncated name unterminated, hence the extra byte forced to zero; a
    // failure yields an empty name.
    if (gethostname(buffer.data(), kMaxHostNameBytes) != 0)
        return {};
    buffer[kMaxHostNameBytes] = '\0';
    return QByteArray(buffer.data());
}

} // namespace

void WriteUserLog(const QString &subject, const QString &information)
{
    const QString address = LocalIpAddress();
    const QString computer = LocalComputerName();
    const QString now = TextFormat::dateTime(Clock::now());
    // Address, name and time are found before the lock is taken, so the lock covers only the
    // insert.
    std::lock_guard lock(ProcessState::instance().databaseWriteLock);
    SqlStatement::execute(
        Database::local(),
        QStringLiteral("insert into Tab_UserLog (U_Name,UL_IP,UL_Computer,UL_Information,UL_DateTime) "
                       "VALUES (?,?,?,?,?)"),
        {subject, address, computer, information, now});
}

QString LocalComputerName()
{
    return QString::fromLocal8Bit(hostName());
}

QString LocalIpAddress()
{
    const QByteArray name = hostName();
    if (name.isEmpty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *list = nullptr;
    // A failed resolution or an empty result gives an empty address.
    if (getaddrinfo(name.constData(), nullptr, &hints, &list) != 0 || list == nullptr)
        return {};
    QString lastAddress;
    // Each usable IPv4 entry overwrites the one before, so the last in the resolver's list is
    // returned.
    for (const addrinfo *entry = list; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addr == nullptr || entry->ai_addrlen < sizeof(sockaddr_in))
            continue;
        std::array<char, INET_ADDRSTRLEN> text{};
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ai_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()) != nullptr)
            lastAddress = QString::fromLatin1(text.data());
    }
    freeaddrinfo(list);
    return lastAddress;
}

QList<QStringList> UserLogRows(const QDate &from, const QDate &to, const std::function<void()> &rowRead)
{
    SqlStatement statement(Database::local(),
                           QStringLiteral("Select * from Tab_UserLog where UL_DateTime>=? and UL_DateTime<=?"));
    // The bounds cover whole days, from the first date at 00:00:01 to the second at 23:59:59,
    // compared with UL_DateTime as stored.
    statement.bind(TextFormat::date(from) + QStringLiteral(" 00:00:01"))
        .bind(TextFormat::date(to) + QStringLiteral(" 23:59:59"))
        .exec();
    QList<QStringList> rows;
    while (statement.next()) {
        rows << QStringList{
            statement.textValue(QStringLiteral("U_Name")), statement.textValue(QStringLiteral("UL_Computer")),
            statement.textValue(QStringLiteral("UL_IP")), statement.textValue(QStringLiteral("UL_Information")),
            statement.textValue(QStringLiteral("UL_DateTime"))};
        // rowRead is optional and is called once for each row read, after that row is appended.
        if (rowRead)
            rowRead();
    }
    return rows;
}

#include "common/PasswordFile.h"

#include "common/AppError.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A password is one short line; more than this is not a password file.
constexpr qsizetype kMaxBytes = 4096;

QString problem(const QString &kind, const QString &path, const QString &what)
{
    return QStringLiteral("%1 %2 %3").arg(kind, path, what);
}

// Closes the descriptor however the read ends.
class Descriptor final
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The checks run on the opened file itself, so that the file cannot be swapped between check and read.
void checkOpened(const QString &kind, const QString &path, int fd)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        throw AppError(
            problem(kind, path, QStringLiteral("无法读取：%1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
    if (!S_ISREG(status.st_mode))
        throw AppError(problem(kind, path, QStringLiteral("不是普通文件")));
    if (status.st_uid != ::geteuid())
        throw AppError(problem(kind, path, QStringLiteral("的所有者不是当前用户")));
    const mode_t mode = status.st_mode & 07777;
    if ((mode & (S_IRWXG | S_IRWXO)) != 0 || (mode & S_IRUSR) == 0)
        throw AppError(
            problem(kind, path,
                    QStringLiteral("的权限为 %1，只能由其所有者读取（chmod 600）").arg(mode, 4, 8, QLatin1Char('0'))));
}

QByteArray readAll(const QString &kind, const QString &path, int fd)
{
    QByteArray bytes(kMaxBytes + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw AppError(
                problem(kind, path, QStringLiteral("无法读取：%1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
        if (got == 0)
            break;
        total += got;
    }
    if (total > kMaxBytes)
        throw AppError(problem(kind, path, QStringLiteral("过大，不像是密码文件")));
    bytes.truncate(total);
    return bytes;
}

} // namespace

QByteArray PasswordFile::readOwnerOnly(const QString &path, const QString &kind)
{
    // A link is refused: its target's owner and mode are not what the operator set on the link.
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.fd() < 0)
        throw AppError(
            problem(kind, path, QStringLiteral("无法打开：%1").arg(QString::fromLocal8Bit(std::strerror(errno)))));
    checkOpened(kind, path, file.fd());
    return readAll(kind, path, file.fd());
}

QString PasswordFile::read(const QString &path)
{
    const QByteArray bytes = readOwnerOnly(path, QStringLiteral("密码文件"));
    QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n'));
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

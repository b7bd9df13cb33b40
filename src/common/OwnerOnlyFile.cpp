/*
 * Creates files with mode 0600 using O_EXCL and O_NOFOLLOW, so an existing file or link is never
 * opened. It also narrows the mode of an existing regular file, logging either the change or the
 * failure.
 */
#include "common/OwnerOnlyFile.h"

#include "common/LogLines.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
// Every group and other bit: read, write and execute.
constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

} // namespace

namespace OwnerOnlyFile {

namespace {

// 0 when created, else the errno of the attempt.
int createExclusively(const QString &path)
{
    // The 0600 mode applies only when the file is created, and the umask can only remove bits from
    // it.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnly);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

bool create(const QString &path)
{
    const int error = createExclusively(path);
    // EEXIST counts as success, whatever stands at the path.
    return error == 0 || error == EEXIST;
}

bool createNew(const QString &path)
{
    return createExclusively(path) == 0;
}

void tighten(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status
    {
    };
    // lstat does not follow a link. A file that already has no group or other bits gets no chmod
    // and no log line.
    if (::lstat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode) || (status.st_mode & kOthers) == 0)
        return;
    // 07777 keeps the special bits: 0644 becomes 0600, and 04755 becomes 04700.
    const mode_t tightened = status.st_mode & 07777 & ~kOthers;
    if (::chmod(name.constData(), tightened) != 0) {
        LogLines::instance().queue(QStringLiteral("文件 %1 可被其他用户访问，且无法收紧权限").arg(path));
        return;
    }
    LogLines::instance().queue(QStringLiteral("文件 %1 可被其他用户访问（权限 %2），已改为仅所有者可读写")
                                   .arg(path, QString::number(status.st_mode & 0777, 8)));
}

} // namespace OwnerOnlyFile

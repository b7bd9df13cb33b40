/*
 * Checks that PasswordFile::read returns the first line of a password file. It refuses anything
 * that is not a regular file owned by the running user with no access for group or others, and
 * reports why in an AppError message. The fixture writes files into a temporary folder with a
 * given mode, and refusal() turns either outcome into a string that can be compared.
 */
#include "common/AppError.h"
#include "common/PasswordFile.h"

#include "FileModes.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace {

class PasswordFileTest : public ::testing::Test
{
protected:
    // Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a
    // value. The mode is set after writing, so the final permissions are exactly the requested
    // ones whatever the umask is.
    QString write(const QString &name, const QByteArray &bytes, mode_t mode) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_TRUE(setMode(path, mode));
        return path;
    }

    // The message of the refusal, or empty when the file was accepted.
    static QString refusal(const QString &path)
    {
        try {
            PasswordFile::read(path);
            return {};
        } catch (const AppError &error) {
            return error.message();
        }
    }

    QTemporaryDir dir;
};

TEST_F(PasswordFileTest, FirstLineWithoutItsLineEnd)
{
    struct Case
    {
        const char *bytes;
        const char *password;
    };
    // Only a trailing \n or \r\n is removed: spaces around the text stay, later lines are ignored,
    // UTF-8 text is decoded, and a lone line end gives an empty password.
    const Case cases[] = {
        {"s3cret\n", "s3cret"},
        {"s3cret", "s3cret"},
        {"s3cret\r\n", "s3cret"},
        {"s3cret\nsecond line\n", "s3cret"},
        {" spaced out \n", " spaced out "},
        {"密码\n", "密码"},
        {"\n", ""},
    };
    for (const Case &c : cases) {
        // Each case reuses the same name; opening with WriteOnly truncates the file, so no earlier
        // contents remain.
        const QString path = write(QStringLiteral("password"), c.bytes, 0600);
        EXPECT_EQ(PasswordFile::read(path), QString::fromUtf8(c.password)) << c.bytes;
    }
}

// Only a regular file of the running user that nobody else may touch is read.
TEST_F(PasswordFileTest, RefusedUnlessARegularFileReadableByItsOwnerOnly)
{
    struct Case
    {
        const char *what;
        std::function<QString()> make;
        const char *message; // empty: accepted
    };
    // Any permission bit for group or others is refused, and so is a file the owner cannot read
    // (0200), with the mode shown as four octal digits. Owner-only modes 0600 and 0400 are
    // accepted.
    const Case cases[] = {
        {"0600", [&] { return write(QStringLiteral("a"), "pw\n", 0600); }, ""},
        {"0400", [&] { return write(QStringLiteral("b"), "pw\n", 0400); }, ""},
        {"0640", [&] { return write(QStringLiteral("c"), "pw\n", 0640); },
         "的权限为 0640，只能由其所有者读取（chmod 600）"},
        {"0604", [&] { return write(QStringLiteral("d"), "pw\n", 0604); },
         "的权限为 0604，只能由其所有者读取（chmod 600）"},
        {"0644", [&] { return write(QStringLiteral("e"), "pw\n", 0644); },
         "的权限为 0644，只能由其所有者读取（chmod 600）"},
        {"0620", [&] { return write(QStringLiteral("f"), "pw\n", 0620); },
         "的权限为 0620，只能由其所有者读取（chmod 600）"},
        {"0200", [&] { return write(QStringLiteral("g"), "pw\n", 0200); },
         "的权限为 0200，只能由其所有者读取（chmod 600）"},
        {"a directory",
         [&] {
             QDir(dir.path()).mkdir(QStringLiteral("folder"));
             setMode(dir.filePath(QStringLiteral("folder")), 0700);
             return dir.filePath(QStringLiteral("folder"));
         },
         "不是普通文件"},
        {"a missing file", [&] { return dir.filePath(QStringLiteral("missing")); },
         "无法打开：No such file or directory"},
        {"a link to a good file",
         [&] {
             const QString target = write(QStringLiteral("target"), "pw\n", 0600);
             QFile::link(target, dir.filePath(QStringLiteral("link")));
             return dir.filePath(QStringLiteral("link"));
         },
         "无法打开：Too many levels of symbolic links"},
    };
    for (const Case &c : cases) {
        const QString path = c.make();
        // Every refusal starts with the path, and the case text supplies the rest of the message.
        const QString expected =
            *c.message ? QStringLiteral("密码文件 %1 %2").arg(path, QString::fromUtf8(c.message)) : QString();
        EXPECT_EQ(refusal(path), expected) << c.what;
    }
}

TEST_F(PasswordFileTest, RefusedWhenAnotherUserOwnsIt)
{
    // Only root can give a file to another user, so unprivileged runs skip this test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const QString path = write(QStringLiteral("theirs"), "pw\n", 0600);
    // Hands the file to a different uid and gid while keeping mode 0600, so ownership alone causes
    // the refusal.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    EXPECT_EQ(refusal(path), QStringLiteral("密码文件 %1 的所有者不是当前用户").arg(path));
}

} // namespace

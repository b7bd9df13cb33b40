/*
 * Tests LoginFile::read, which takes a name from the first line of a login file and a password
 * from the second, and throws AppError when it refuses the file. Each case writes content into a
 * temporary folder and sets its mode. It then checks either the credentials read or that the
 * message gives the reason and the path but never the password.
 */
#include "users/LoginFile.h"

#include "common/AppError.h"

#include "FileBytes.h"
#include "FileModes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace {

struct LoginFileCase
{
    const char *what;
    QByteArray content;
    mode_t mode;
    const char *name;     // nullptr: refused
    const char *password; // when accepted
    const char *refusal;  // when refused: a part of the message
};

TEST(LoginFileTest, OnlyAFileThatNobodyElseMayReadOrWriteIsRead)
{
    // Blanks and CR are trimmed, and a missing password line gives an empty password. Any group or
    // other read or write bit is refused, while the owner's execute bit is accepted.
    const LoginFileCase cases[] = {
        {"owner read-write", "admin\nsecret\n", 0600, "admin", "secret", nullptr},
        {"owner read-only, blanks and CRLF", " admin \r\n secret \r\n", 0400, "admin", "secret", nullptr},
        {"no password line", "blank", 0600, "blank", "", nullptr},
        {"group may read", "admin\nsecret\n", 0640, nullptr, nullptr, "只能由其所有者读取"},
        {"group may write", "admin\nsecret\n", 0620, nullptr, nullptr, "只能由其所有者读取"},
        {"others may read", "admin\nsecret\n", 0604, nullptr, nullptr, "只能由其所有者读取"},
        {"owner may run it", "admin\nsecret\n", 0700, "admin", "secret", nullptr},
        {"empty", "", 0600, nullptr, nullptr, "第一行应为用户名"},
        {"no name", "\nsecret\n", 0600, nullptr, nullptr, "第一行应为用户名"},
    };
    for (const LoginFileCase &c : cases) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("login"));
        writeFile(path, c.content);
        ASSERT_TRUE(setMode(path, c.mode)) << c.what;
        // A null name marks a refused case: read must throw, and falling through to ADD_FAILURE
        // means it accepted the file.
        if (c.name == nullptr) {
            try {
                LoginFile::read(path);
                ADD_FAILURE() << c.what << ": accepted";
            } catch (const AppError &e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal)))
                    << c.what << ": " << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(path)) << c.what;
                // The password written in the file must never appear in the refusal message.
                EXPECT_FALSE(e.message().contains(QStringLiteral("secret"))) << c.what;
            }
            continue;
        }
        const LoginFile::Credentials credentials = LoginFile::read(path);
        EXPECT_EQ(credentials.name, QString::fromUtf8(c.name)) << c.what;
        EXPECT_EQ(credentials.password, QString::fromUtf8(c.password)) << c.what;
    }
}

TEST(LoginFileTest, WhatIsNotARegularFileIsRefused)
{
    QTemporaryDir folder;
    // A missing path and a folder are refused for different reasons, and both messages name the
    // login file.
    const std::pair<QString, QString> cases[] = {
        {folder.filePath(QStringLiteral("missing")), QStringLiteral("无法打开")},
        {folder.path(), QStringLiteral("不是普通文件")},
    };
    for (const auto &[path, refusal] : cases) {
        try {
            LoginFile::read(path);
            ADD_FAILURE() << path.toStdString() << ": accepted";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(refusal)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("登录文件"))) << e.message().toStdString();
        }
    }
}

} // namespace

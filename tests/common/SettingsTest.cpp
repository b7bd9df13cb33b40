/*
 * Checks how Settings reads and writes marqueelink.ini in the working directory. It covers
 * defaults when the file is missing, section and key lookup in any case, parsing of numbers and
 * flags, decryption of the stored password, writes that keep other lines, the value length cap,
 * and keeping the file at mode 0600. TempProgramFolder is declared before settings, so it is built
 * first. readSettings() fills values(), which the tests read back, and writeSettingValue answers 0
 * on success and -1 when the file cannot be written.
 */
#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/ProgramFolder.h"
#include "common/Settings.h"

#include "FileModes.h"
#include "LogCapture.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT in a void helper only returns from the helper, not from the test that called it.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QString readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class SettingsTest : public ::testing::Test
{
protected:
    TempProgramFolder folder;
    Settings settings;
};

TEST_F(SettingsTest, MissingFileGivesEveryDefault)
{
    settings.readSettings();
    const SettingsValues v = settings.values();
    EXPECT_EQ(v.serverIp, "127.0.0.1");
    EXPECT_EQ(v.serverPort, 15065);
    EXPECT_EQ(v.password, "");
    EXPECT_EQ(v.lastOperator, "admin");
    EXPECT_FALSE(v.debug);
    EXPECT_EQ(v.sendWaitMs, 1000);
    EXPECT_EQ(v.sendTimeoutMs, 8000);
    EXPECT_EQ(v.recvTimeoutMs, 1000);
    EXPECT_EQ(v.tcpConnTimeoutMs, 0);
    EXPECT_EQ(v.repeatCountFailed, 1);
    EXPECT_EQ(v.threadSendCount, 20);
    EXPECT_EQ(v.databaseUrl, "");
    EXPECT_EQ(v.serverDatabaseUrl, "");
    EXPECT_EQ(v.settingsKeyText, "Qx7mPw3Zk8");
    EXPECT_EQ(v.passwordKeyText, "QuillMarsTendor5417");
    EXPECT_FALSE(v.produceOnly);
    EXPECT_EQ(v.servePollMs, 2000);
    EXPECT_EQ(v.serveResultSeconds, 300);
    EXPECT_EQ(v.logFileSizeKb, 5120);
    EXPECT_EQ(v.logFileGenerations, 5);
    EXPECT_FALSE(QFile::exists(Settings::filePath())) << "reading must not create the file";
}

TEST_F(SettingsTest, FileIsTheOneInTheWorkingDirectory)
{
    EXPECT_EQ(Settings::filePath(), folder.filePath("marqueelink.ini"));
}

TEST_F(SettingsTest, AnotherWorkingDirectoryMovesTheSettingsButNotTheProgramFolder)
{
    QTemporaryDir elsewhere;
    // Settings follow the working directory at call time, while ProgramFolder stays on the
    // fixture's folder.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    writeFile(elsewhere.filePath("marqueelink.ini"), "[INFORMATION]\nServerPort=15999\n");
    settings.readSettings();
    EXPECT_EQ(settings.values().serverPort, 15999);
    EXPECT_EQ(Settings::filePath(), elsewhere.filePath("marqueelink.ini"));
    EXPECT_EQ(ProgramFolder::filePath("marqueelink.db"), folder.filePath("marqueelink.db"));
}

TEST_F(SettingsTest, ValuesAreReadWithoutRegardToCaseAndDebugIsOnOnlyForOne)
{
    // Section and key names match in any case, and spaces around = are trimmed. DEBUG is on only
    // when it is exactly 1, so 2 leaves it off.
    writeFile(Settings::filePath(), "[information]\nserverip = 10.1.2.3\nServerPort=16000\nDEBUG=2\nLastOpr=张三\n");
    settings.readSettings();
    EXPECT_EQ(settings.values().serverIp, "10.1.2.3");
    EXPECT_EQ(settings.values().serverPort, 16000);
    EXPECT_FALSE(settings.values().debug);
    EXPECT_EQ(settings.values().lastOperator, "张三");

    writeFile(Settings::filePath(), "[INFORMATION]\nDEBUG=1\n");
    settings.readSettings();
    EXPECT_TRUE(settings.values().debug);
}

TEST_F(SettingsTest, TheKeysOfTheSendingServiceAndTheLogFileAreRead)
{
    writeFile(Settings::filePath(),
              "[INFORMATION]\nProduceOnly=1\nServePollMS=250\nServeResultSeconds=60\n"
              "LogFileSizeKB=64\nLogFileGenerations=2\n");
    settings.readSettings();
    const SettingsValues v = settings.values();
    EXPECT_TRUE(v.produceOnly);
    EXPECT_EQ(v.servePollMs, 250);
    EXPECT_EQ(v.serveResultSeconds, 60);
    EXPECT_EQ(v.logFileSizeKb, 64);
    EXPECT_EQ(v.logFileGenerations, 2);

    // ProduceOnly follows the same rule: 2 is off.
    writeFile(Settings::filePath(), "[INFORMATION]\nProduceOnly=2\n");
    settings.readSettings();
    EXPECT_FALSE(settings.values().produceOnly);
}

TEST_F(SettingsTest, NonNumericValueStopsTheStartNamingKeyAndText)
{
    // The valid ServerIP comes before the bad number and is not applied either.
    writeFile(Settings::filePath(), "[INFORMATION]\nServerIP=1.2.3.4\nSendWaitMS=12a\n");
    try {
        settings.readSettings();
        FAIL() << "expected an error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("SendWaitMS"));
        EXPECT_TRUE(e.message().contains("\"12a\""));
    }
    EXPECT_EQ(settings.values().serverIp, "127.0.0.1") << "a failed read changes nothing";
}

TEST_F(SettingsTest, InvalidBase64PasswordStopsTheStart)
{
    // The error must name the key and include the raw text.
    writeFile(Settings::filePath(), "[INFORMATION]\nUSERPASSWD=not*base64\n");
    try {
        settings.readSettings();
        FAIL() << "expected an error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains("USERPASSWD"));
        EXPECT_TRUE(e.message().contains("not*base64"));
    }
}

TEST_F(SettingsTest, StoredPasswordIsDecryptedAtStart)
{
    // The password is written through the same cipher readSettings decrypts with, so this checks
    // the round trip through the file.
    ASSERT_EQ(Settings::writeSettingValue(Settings::kSection, "USERPASSWD", settings.encryptSettingText("秘密pw")), 0);
    settings.readSettings();
    EXPECT_EQ(settings.values().password, "秘密pw");
}

TEST_F(SettingsTest, WriteCreatesFileSectionAndKeyAndKeepsOtherLines)
{
    // The same key name under OTHER must stay separate from INFORMATION, and the leading comment
    // must survive the rewrite.
    writeFile(Settings::filePath(), "; comment\n[OTHER]\nServerPort=1\n\n[INFORMATION]\nServerIP=1.1.1.1\n");
    ASSERT_EQ(Settings::writeSettingValue("INFORMATION", "ServerPort", "17000"), 0);
    // Lower-case names update the existing ServerIP entry of INFORMATION rather than adding a
    // second one.
    ASSERT_EQ(Settings::writeSettingValue("information", "serverip", "2.2.2.2"), 0);
    // A missing section is created together with its key.
    ASSERT_EQ(Settings::writeSettingValue("NEW", "Key", "v"), 0);
    EXPECT_EQ(Settings::readSettingValue("INFORMATION", "ServerPort", ""), "17000");
    EXPECT_EQ(Settings::readSettingValue("OTHER", "ServerPort", ""), "1");
    EXPECT_EQ(Settings::readSettingValue("INFORMATION", "ServerIP", ""), "2.2.2.2");
    EXPECT_EQ(Settings::readSettingValue("NEW", "Key", ""), "v");
    EXPECT_TRUE(readFile(Settings::filePath()).startsWith("; comment\n"));
}

TEST_F(SettingsTest, ValuesAreCutAt2047Characters)
{
    // 3000 characters are written, but only kMaxValueLength come back.
    ASSERT_EQ(Settings::writeSettingValue("INFORMATION", "Long", QString(3000, 'x')), 0);
    EXPECT_EQ(Settings::readSettingValue("INFORMATION", "Long", "").size(), IniFile::kMaxValueLength);
}

TEST_F(SettingsTest, WrittenFileIsReadableByItsOwnerAlone)
{
    OpenFileMask mask;
    const struct
    {
        const char *name;
        mode_t before; // 0: no file yet
    } cases[] = {{"new", 0}, {"open", 0644}, {"writableByAll", 0666}, {"private", 0600}};
    for (const auto &c : cases) {
        // Removed each round so no file or mode is left over from the previous case.
        QFile::remove(Settings::filePath());
        if (c.before) {
            writeFile(Settings::filePath(), "[INFORMATION]\n");
            ASSERT_TRUE(setMode(Settings::filePath(), c.before));
        }
        ASSERT_EQ(Settings::writeSettingValue("INFORMATION", "USERPASSWD", "c2VjcmV0"), 0) << c.name;
        EXPECT_EQ(modeOf(Settings::filePath()), mode_t(0600)) << c.name;
    }
}

TEST_F(SettingsTest, StartTightensAnOpenFileAndSaysSo)
{
    const struct
    {
        const char *name;
        mode_t before;
        mode_t after;
        bool logged;
    } cases[] = {{"readableByAll", 0644, 0600, true},
                 {"groupWritable", 0660, 0600, true},
                 {"othersOnly", 0604, 0600, true},
                 {"private", 0600, 0600, false},
                 {"readOnly", 0400, 0400, false}};
    for (const auto &c : cases) {
        // A fresh capture for each case, so the log check only sees this read.
        LogCapture log;
        writeFile(Settings::filePath(), "[INFORMATION]\nServerPort=17000\n");
        ASSERT_TRUE(setMode(Settings::filePath(), c.before));
        settings.readSettings();
        EXPECT_EQ(settings.values().serverPort, 17000) << c.name;
        EXPECT_EQ(modeOf(Settings::filePath()), c.after) << c.name;
        EXPECT_EQ(log.anyContains(Settings::filePath()), c.logged) << c.name;
        // Makes the file writable again, because 0400 stays in place and the next case's writeFile
        // must open it.
        setMode(Settings::filePath(), 0600);
    }
}

TEST_F(SettingsTest, WriteToAnUnwritableFileAnswersMinusOne)
{
    // Missing parent folders are not created, so the write fails.
    EXPECT_EQ(IniFile::writeValue(folder.filePath("missing/dir/x.ini"), "S", "K", "V"), -1);
}

} // namespace

/*
 * Checks how InstallLayout derives the program folder, the settings file and the per-user flag
 * from three inputs: where the executable sits, whether a data folder lies beside it, and the
 * MARQUEELINK_HOME variable. Also checks how StandardOptions answers help and version arguments.
 * The fixture makes a temporary root the working directory and points XDG_DATA_HOME and
 * XDG_CONFIG_HOME into it through ScopedEnv, restoring the old working directory afterwards. The
 * table test builds a fresh tree and environment for each case, so cases never see each other's
 * folders.
 */
#include "common/InstallLayout.h"
#include "common/StandardOptions.h"
#include "common/Version.h"

#include "QtPrinters.h"
#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A temporary file tree with user folders of its own; the working directory is its root.
class InstallLayoutTest : public ::testing::Test
{
protected:
    // m_cwd is set in the initializer list, so the old directory is saved before the body changes
    // it.
    InstallLayoutTest()
        : m_cwd(QDir::currentPath())
    {
        QDir::setCurrent(root.path());
    }
    ~InstallLayoutTest() override { QDir::setCurrent(m_cwd); }

    QString path(const QString &relative) const { return QDir::cleanPath(root.filePath(relative)); }
    void makeFolder(const QString &relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }

    QTemporaryDir root;
    // Declared after root, so root is already built when path() is called here.
    ScopedEnv dataHome{"XDG_DATA_HOME", path("home/data")};
    ScopedEnv configHome{"XDG_CONFIG_HOME", path("home/config")};

private:
    QString m_cwd;
};

struct LayoutCase
{
    const char *name;
    const char *executableFolder;
    const char *dataFolder; // made beside it; nullptr: none
    const char *home;       // MARQUEELINK_HOME; nullptr: unset
    const char *programFolder;
    const char *settingsFile;
    bool perUser;
};

TEST_F(InstallLayoutTest, FoldersFollowTheExecutablesPlaceAndMarqueelinkHome)
{
    // In these cases only a bin folder with usr/share/marqueelink beside it and no home gives
    // per-user folders under the XDG paths; a data folder beside usr/libexec does not count. A
    // non-empty MARQUEELINK_HOME takes over the program folder and puts the settings file in the
    // working directory, and otherwise the executable's own folder is the program folder.
    const LayoutCase cases[] = {
        {"installed", "usr/bin", "usr/share/marqueelink", nullptr, "home/data/marqueelink",
         "home/config/marqueelink/marqueelink.ini", true},
        {"installedWithHome", "usr/bin", "usr/share/marqueelink", "chosen", "chosen", "marqueelink.ini", false},
        {"buildTree", "build/src/app", nullptr, nullptr, "build/src/app", "marqueelink.ini", false},
        {"buildTreeWithHome", "build/src/app", nullptr, "chosen", "chosen", "marqueelink.ini", false},
        {"binWithoutData", "opt/bin", nullptr, nullptr, "opt/bin", "marqueelink.ini", false},
        {"dataBesideOtherFolder", "usr/libexec", "usr/share/marqueelink", nullptr, "usr/libexec", "marqueelink.ini",
         false},
        {"emptyHomeCountsAsUnset", "usr/bin", "usr/share/marqueelink", "", "home/data/marqueelink",
         "home/config/marqueelink/marqueelink.ini", true},
    };
    for (const LayoutCase &c : cases) {
        QTemporaryDir tree;
        // Each case works inside its own tree, and the fixture's destructor restores the original
        // working directory.
        QDir::setCurrent(tree.path());
        const auto in = [&](const char *relative) {
            return QDir::cleanPath(tree.filePath(QString::fromUtf8(relative)));
        };
        ASSERT_TRUE(QDir().mkpath(in(c.executableFolder)));
        if (c.dataFolder) {
            ASSERT_TRUE(QDir().mkpath(in(c.dataFolder)));
        }
        ScopedEnv data("XDG_DATA_HOME", in("home/data"));
        ScopedEnv config("XDG_CONFIG_HOME", in("home/config"));
        // A null home unsets the variable, an empty string sets it empty, and any other value
        // becomes an absolute path inside the tree.
        ScopedEnv home("MARQUEELINK_HOME", !c.home ? std::nullopt : std::optional(*c.home ? in(c.home) : QString()));

        const InstallLayout::Folders folders = InstallLayout::foldersFor(in(c.executableFolder));

        EXPECT_EQ(folders.programFolder, in(c.programFolder)) << c.name;
        EXPECT_EQ(folders.settingsFile, in(c.settingsFile)) << c.name;
        EXPECT_EQ(folders.perUser, c.perUser) << c.name;
    }
}

TEST_F(InstallLayoutTest, AFileNamedLikeTheDataFolderIsNoInstalledLayout)
{
    // Builds usr/share and then a regular file where the data folder would be, so only the file
    // type can tell the layouts apart.
    makeFolder("usr/bin");
    makeFolder("usr/share");
    QFile file(path("usr/share/marqueelink"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Unset so the file alone decides the layout.
    ScopedEnv home("MARQUEELINK_HOME", std::nullopt);

    EXPECT_EQ(InstallLayout::dataFolderBeside(path("usr/bin")), QString());
    EXPECT_FALSE(InstallLayout::foldersFor(path("usr/bin")).perUser);
}

// The test binary runs from the build tree, so current() reports no per-user layout, and
// createUserFolders() returns empty without making the home folders under the root.
TEST_F(InstallLayoutTest, ATestRunsFromTheBuildTreeSoNoUserFolderIsMade)
{
    ScopedEnv home("MARQUEELINK_HOME", std::nullopt);
    EXPECT_FALSE(InstallLayout::current().perUser);
    EXPECT_EQ(InstallLayout::createUserFolders(), QString());
    EXPECT_FALSE(QFileInfo::exists(path("home")));
}

struct OptionCase
{
    QStringList arguments;
    std::optional<QString> answer;
};

TEST(StandardOptions, AnswerHelpAndVersionOnlyAsTheFirstArgument)
{
    const QString usage = QStringLiteral("用法: tool\n");
    // The expected version answer is the tool name, the version text and a line end.
    const QString version = QStringLiteral("tool %1\n").arg(QStringLiteral(MARQUEELINK_VERSION_TEXT));
    // Only an exact --version, --help or -h as the first argument is answered, and the first one
    // wins when both appear. The same words later in the list, or near misses such as --versions
    // and -help, give no answer.
    const OptionCase cases[] = {
        {{"tool", "--version"}, version},
        {{"tool", "--version", "--help"}, version},
        {{"tool", "--help"}, usage},
        {{"tool", "-h"}, usage},
        {{"tool"}, std::nullopt},
        {{"tool", "displays", "--help"}, std::nullopt},
        {{"tool", "--versions"}, std::nullopt},
        {{"tool", "-help"}, std::nullopt},
    };
    for (const OptionCase &c : cases)
        EXPECT_EQ(StandardOptions::answer(c.arguments, QStringLiteral("tool"), usage), c.answer)
            << c.arguments.join(' ').toStdString();
}

TEST(StandardOptions, VersionIsTheFourPartProjectVersion)
{
    // Anchored at both ends, so the version text must be exactly four dot-separated numbers.
    EXPECT_TRUE(
        QString::fromLatin1(MARQUEELINK_VERSION_TEXT).contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$")));
}

} // namespace

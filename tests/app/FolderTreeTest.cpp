/*
 * Checks RemoveFolderTree on real folders under a QTemporaryDir. A tree with nested folders, a
 * hidden file and an owner-read-only file must be gone afterwards. A path that doesn't exist must
 * be accepted, leaving its parent in place. A symbolic link inside the tree must be removed
 * without its target folder being touched. Whatever a case leaves behind goes when the
 * QTemporaryDir goes out of scope.
 */
#include "app/FolderTree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(RemoveFolderTree, RemovesNestedFoldersHiddenAndReadOnlyFiles)
{
    QTemporaryDir root;
    const QString tmp = root.filePath("Tmp");
    ASSERT_TRUE(QDir().mkpath(tmp + "/a/b"));
    writeFile(tmp + "/top.bmp");
    writeFile(tmp + "/a/.hidden");
    writeFile(tmp + "/a/b/locked.zip");
    // The file is left readable by its owner only, so removal must succeed even though the file
    // can't be written.
    QFile::setPermissions(tmp + "/a/b/locked.zip", QFileDevice::ReadOwner);

    RemoveFolderTree(tmp);
    EXPECT_FALSE(QFileInfo::exists(tmp));
}

TEST(RemoveFolderTree, MissingFolderIsNoError)
{
    QTemporaryDir root;
    RemoveFolderTree(root.filePath("TmpPlay"));
    EXPECT_TRUE(QFileInfo::exists(root.path()));
}

// A link inside the scratch folder goes, but never what it points to.
TEST(RemoveFolderTree, LinkedFolderOutsideSurvives)
{
    QTemporaryDir root;
    const QString outside = root.filePath("keep");
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(outside + "/precious.txt");
    const QString tmp = root.filePath("Tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_TRUE(QFile::link(outside, tmp + "/link"));

    RemoveFolderTree(tmp);
    EXPECT_FALSE(QFileInfo::exists(tmp));
    EXPECT_TRUE(QFileInfo::exists(outside + "/precious.txt"));
}

} // namespace

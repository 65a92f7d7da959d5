/*
 * Checks that a save either puts the complete new bytes at the target or leaves what was there
 * untouched, with a reason given on failure. Each test prepares a temporary folder or a small file
 * system, saves into it and reads the target back. Two tests also list the folder with hidden
 * files included, so a leftover working file would show.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "capture/AtomicSave.h"
#include "support/FileBytes.h"
#include "support/SmallFilesystem.h"

namespace {

using vantori::test::ReadAll;

void Write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(data), data.size());
}

TEST(AtomicSave, WritesANewFileAndReplacesAnOldOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    // The length is given because a QByteArray built from a plain C string ends at the first zero
    // byte: 5 + 1 + 5 = 11.
    const QByteArray first("first\0bytes", 11);
    ASSERT_TRUE(capture::SaveAtomically(path, first).ok);
    EXPECT_EQ(ReadAll(path), first);
    ASSERT_TRUE(capture::SaveAtomically(path, QByteArray("second")).ok);
    EXPECT_EQ(ReadAll(path), QByteArray("second"));
    // Nothing but the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("data.bin")});
}

TEST(AtomicSave, RefusesTargetsThatCannotBeFiles) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString plain = dir.filePath(QStringLiteral("plain"));
    Write(plain, "x");
    // A folder as target, and a file whose parent is a regular file (as a folder the user
    // may not write into: here a test run as root could write anywhere).
    for (const QString& target : {folder, plain + QStringLiteral("/inside.txt")}) {
        const capture::SaveResult result = capture::SaveAtomically(target, "data");
        EXPECT_FALSE(result.ok) << target.toStdString();
        EXPECT_FALSE(result.error.isEmpty()) << target.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ReadAll(plain), QByteArray("x"));
}

TEST(AtomicSave, AFailedSaveLeavesTheOldFileWhole) {
    vantori::test::SmallFilesystem fs;
    if (!fs.Mounted())
        GTEST_SKIP() << "no full disk to test on: " << fs.Reason();
    const QString path = QString::fromStdString(fs.Path()) + QStringLiteral("/kept.txt");
    const QByteArray old(10 * 1024, 'o');
    Write(path, old);
    // The small file system must have room for the old 10 KiB but not for these 200 KiB; with more
    // room the save would succeed and the test would fail.
    const capture::SaveResult result = capture::SaveAtomically(path, QByteArray(200 * 1024, 'n'));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(QString::fromStdString(fs.Path())).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.txt")});
}

}  // namespace

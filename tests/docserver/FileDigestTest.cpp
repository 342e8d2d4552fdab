// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "docserver/FileDigest.h"
#include "tests/support/TestEnvironment.h"

namespace {

QString fileIn(const QString& name)
{
    return testsupport::temporaryDirectory() + "/" + name;
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

QByteArray sha256(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256);
}

QByteArray digestOf(TFileDigest& digest, const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return digest.of(file);
}

struct timespec modifiedAt(const QString& path)
{
    struct stat status
    {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mtim;
}

void setModified(const QString& path, const struct timespec& modified)
{
    const struct timespec times[2] = {modified, modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

TEST(FileDigestTest, IsTheDigestOfTheContentEachTimeItIsAsked)
{
    const QString path = fileIn("test.doc");
    writeFile(path, "first version");
    TFileDigest digest;
    EXPECT_EQ(digestOf(digest, path), sha256("first version"));
    EXPECT_EQ(digestOf(digest, path), sha256("first version"));
}

// Written again within the clock tick of the first version, the file keeps its size and may keep its times.
TEST(FileDigestTest, SeesAChangeOfTheSameSizeRightAfterTheDigest)
{
    const QString path = fileIn("quick.doc");
    writeFile(path, "version A");
    TFileDigest digest;
    ASSERT_EQ(digestOf(digest, path), sha256("version A"));
    writeFile(path, "version B");
    EXPECT_EQ(digestOf(digest, path), sha256("version B"));
}

// A copy that keeps the time of its original (cp -p, an archive unpacked) over a file of the same size.
TEST(FileDigestTest, SeesAChangeThatKeepsTheTimeOfTheContent)
{
    const QString path = fileIn("kept.doc");
    writeFile(path, "version A");
    setModified(path, {1'600'000'000, 0});
    TFileDigest digest;
    ASSERT_EQ(digestOf(digest, path), sha256("version A"));
    const struct timespec modified = modifiedAt(path);
    writeFile(path, "version B");
    setModified(path, modified);
    EXPECT_EQ(digestOf(digest, path), sha256("version B"));
}

TEST(FileDigestTest, SeesAnotherFileMovedInUnderTheSameName)
{
    const QString path = fileIn("moved.doc");
    const QString other = fileIn("other.doc");
    writeFile(path, "version A");
    writeFile(other, "version B");
    setModified(path, {1'600'000'000, 0});
    setModified(other, {1'600'000'000, 0});
    TFileDigest digest;
    ASSERT_EQ(digestOf(digest, path), sha256("version A"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(digestOf(digest, path), sha256("version B"));
}

// The point of it: a file left alone is read once, however often its digest is asked.
TEST(FileDigestTest, ReadsASettledFileOnlyOnce)
{
    // A system file, changed long before the test ran.
    const QString path = QStringLiteral("/bin/sh");
    TFileDigest digest;
    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray known = digest.of(first);
    ASSERT_TRUE(first.atEnd());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(digest.of(again), known);
    EXPECT_EQ(again.pos(), 0);
}

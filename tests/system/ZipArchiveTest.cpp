// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>

#include "system/ZipArchive.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ZipPackage.h"

using namespace testsupport;

namespace {

// Tests the ZIP reader on small packages that storedZipPackage builds from these members and
// written puts on disk. Each test opens such a file with TZipArchive, asks for members by name
// with a size limit, and reads error() for the reason after a refusal. The same contents serve the
// plain and the ZIP64 form, and damage is made either by a wrong checksum or by cutting the bytes.
const std::vector<std::pair<QByteArray, QByteArray>> Members = {
    {"[Content_Types].xml", "<Types/>"},
    {"word/document.xml", "<w:document><m:oMath>x</m:oMath></w:document>"},
    {"word/media/empty.png", ""},
};

// Returns the name in the file system's encoding. The file is closed as the function returns, so
// its bytes are written out before the archive is opened; a second call with the same name
// replaces the content.
QByteArray written(const QByteArray& content, const char* name)
{
    const QString path = temporaryDirectory() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return QFile::encodeName(path);
}

// A package past 4 GB keeps its sizes and offsets in the ZIP64 records; one of a few bytes written that way
// reads as the same package.
TEST(ZipArchive, ReadsEveryMemberOfAPlainAndOfAZip64Package)
{
    for (const bool zip64 : {false, true}) {
        SCOPED_TRACE(zip64 ? "ZIP64" : "plain");
        TZipArchive package(written(storedZipPackage(Members, {.Zip64 = zip64}), "package.docx"));
        ASSERT_TRUE(package.isOpen()) << package.error().toStdString();
        EXPECT_EQ(package.names(),
                  QList<QByteArray>({"[Content_Types].xml", "word/document.xml", "word/media/empty.png"}));
        for (const auto& [name, content] : Members) {
            SCOPED_TRACE(name.toStdString());
            const std::optional<QByteArray> member = package.member(name, 1024);
            // Tests that there is a value, not that it has bytes: the empty picture must come back
            // as an empty array, which differs from no member at all.
            ASSERT_TRUE(member) << package.error().toStdString();
            EXPECT_EQ(*member, content);
        }
    }
}

// A damaged copy is refused with why, never read as if its bytes were the member's.
TEST(ZipArchive, AMemberThatDoesNotMatchItsChecksumIsRefused)
{
    for (const bool zip64 : {false, true}) {
        SCOPED_TRACE(zip64 ? "ZIP64" : "plain");
        TZipArchive package(
            written(storedZipPackage(Members, {.Zip64 = zip64, .WrongChecksum = true}), "damaged.docx"));
        ASSERT_TRUE(package.isOpen()) << package.error().toStdString();
        EXPECT_FALSE(package.member("[Content_Types].xml", 1024));
        EXPECT_TRUE(package.error().contains("[Content_Types].xml")) << package.error().toStdString();
        EXPECT_TRUE(package.error().contains("CRC")) << package.error().toStdString();
        // One damaged member does not spoil the archive: after the refusal the next one is still
        // read.
        EXPECT_TRUE(package.member("word/document.xml", 1024));
    }
}

TEST(ZipArchive, WhatCannotBeReadSaysWhy)
{
    TZipArchive package(written(storedZipPackage(Members), "package.docx"));
    EXPECT_FALSE(package.member("word/styles.xml", 1024));
    EXPECT_TRUE(package.error().contains("word/styles.xml")) << package.error().toStdString();
    // The member has 45 bytes, so a limit of 10 refuses it, and the error names the limit.
    EXPECT_FALSE(package.member("word/document.xml", 10));
    EXPECT_TRUE(package.error().contains("more than 10")) << package.error().toStdString();

    // A ZIP file keeps its directory of members at the end, so the first half has lost it. The
    // other case starts with the letters PK as a ZIP file does, but has nothing to follow them.
    const QByteArray whole = storedZipPackage(Members);
    for (const auto& [name, content] :
         {std::pair<const char*, QByteArray>{"cut.docx", whole.left(whole.size() / 2)},
          {"text.docx", "PK but no archive"}}) {
        SCOPED_TRACE(name);
        TZipArchive broken(written(content, name));
        EXPECT_FALSE(broken.isOpen());
        EXPECT_FALSE(broken.error().isEmpty());
        // An archive that failed to open may still be asked: it has no names and gives no member.
        EXPECT_TRUE(broken.names().isEmpty());
        EXPECT_FALSE(broken.member("word/document.xml", 1024));
    }
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>

#include <unistd.h>

#include <QDir>
#include <QFile>

#include "system/FolderFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

// Checks a reader that returns the content of a small regular file and gives a reason when it
// refuses. The fixture prepares a folder with a named pipe and one good record, and the tests add
// oversized files, links and a directory. The same bound goes into the read and into the wording
// of a failure, which quotes it.
constexpr qint64 Bound = 64 * 1024;
constexpr int PatienceMs = 10000;

class FolderFile : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testsupport::temporaryDirectory() + "/folder-" +
                 QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(QDir().mkpath(folder));
        pipe = folder + "/pipe";
        // Opening a pipe for reading normally blocks until somebody opens it for writing, which is
        // the hang the reader must avoid.
        testsupport::makePipe(pipe);
        testsupport::writeBytes(folder + "/record.json", "{\"a\": 1}");
    }

    QString folder;
    QString pipe;
};

// Everything a learner can leave under a record's name: none of it blocks the reader, none of it is
// followed or read beyond the bound.
TEST_F(FolderFile, RefusesWhatIsNotASmallRegularFileAtOnce)
{
    const QString exact = folder + "/exact.json";
    // The bound is inclusive: 65536 bytes are read, 65537 are refused.
    testsupport::writeBytes(exact, QByteArray(Bound, 'x'));
    testsupport::writeBytes(folder + "/over.json", QByteArray(Bound + 1, 'x'));
    // The file has a length of 40 GiB but takes up almost no disk space.
    testsupport::makeSparseFile(folder + "/giant.json", 40LL * 1024 * 1024 * 1024);
    // The expected refusal is Link, not NotRegularFile: the link itself is judged, not the pipe
    // behind it.
    ASSERT_EQ(::symlink(QFile::encodeName(pipe).constData(),
                        QFile::encodeName(folder + "/Отчет_z.json").constData()),
              0);
    // Even a link to a good record in the same folder is refused.
    ASSERT_EQ(::symlink("record.json", QFile::encodeName(folder + "/alias.json").constData()), 0);
    ASSERT_TRUE(QDir(folder).mkdir("folder.json"));

    const struct
    {
        const char* name;
        std::optional<TFolderFileRefusal> refusal;
    } cases[] = {
        {"record.json", std::nullopt},
        {"exact.json", std::nullopt},
        {"over.json", TFolderFileRefusal::TooLarge},
        {"giant.json", TFolderFileRefusal::TooLarge},
        {"pipe", TFolderFileRefusal::NotRegularFile},
        {"Отчет_z.json", TFolderFileRefusal::Link},
        {"alias.json", TFolderFileRefusal::Link},
        {"folder.json", TFolderFileRefusal::NotRegularFile},
        {"missing.json", TFolderFileRefusal::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QByteArray> content;
        // Made anew for each case, so that no reason is carried over from the one before.
        TFolderFileFailure failure;
        const bool finished = testsupport::finishesWithin(
            PatienceMs,
            [&] { content = ReadFolderFile(folder + "/" + QString::fromUtf8(c.name), Bound, &failure); },
            [&] { testsupport::releasePipeReaders(pipe); });
        EXPECT_TRUE(finished) << "the reader waited for a writer of the pipe";
        ASSERT_EQ(content.has_value(), !c.refusal.has_value());
        if (c.refusal) {
            EXPECT_EQ(failure.Refusal, *c.refusal) << FolderFileFailureText(failure, Bound).toStdString();
        }
    }
    EXPECT_EQ(ReadFolderFile(folder + "/record.json", Bound), QByteArray("{\"a\": 1}"));
    EXPECT_EQ(ReadFolderFile(exact, Bound)->size(), Bound);
}

TEST_F(FolderFile, SaysWhyForTheLog)
{
    EXPECT_EQ(FolderFileFailureText({TFolderFileRefusal::Link, 0}, Bound), "a symbolic link, not followed");
    // 64 * 1024 is spelled out in bytes.
    EXPECT_EQ(FolderFileFailureText({TFolderFileRefusal::TooLarge, 0}, Bound), "larger than 65536 bytes");
    // Root reads files whatever their mode, so the refusal below would not occur.
    if (::geteuid() == 0)
        return;
    const QString locked = folder + "/locked.json";
    testsupport::writeBytes(locked, "{}");
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    TFolderFileFailure failure;
    EXPECT_FALSE(ReadFolderFile(locked, Bound, &failure));
    EXPECT_EQ(failure.Refusal, TFolderFileRefusal::Unreadable);
    // For a file the system will not open, the text is the system's own message.
    EXPECT_EQ(FolderFileFailureText(failure, Bound), QString::fromLocal8Bit(std::strerror(EACCES)));
}

} // namespace

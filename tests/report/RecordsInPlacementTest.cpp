// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include "report/ClassTable.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

// A record another computer is placing right now, met by a rebuild of the class table: never taken for a
// damaged one, and read again a few seconds later; and the rebuild after a run of this program's own reads
// the folder once more then, since a share's listing may not yet show what its neighbours placed.

namespace {

using namespace std::chrono_literals;

const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));
constexpr std::chrono::milliseconds Settle = 200ms;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TRunRecord runOf(const QString& learner)
{
    TRunRecord record;
    record.TestName = u("Физика");
    record.TestFile = u("/tests/Физика.doc");
    record.LearnerName = learner;
    record.GroupNumber = "101";
    record.Score = 4.0;
    record.ScoreText = "4,00";
    record.Ended = QDateTime::currentDateTime();
    record.Started = record.Ended.addSecs(-600);
    record.Host = "room";
    record.Questions = {TQuestionOutcome::RightAtOnce};
    record.ReportFile = u("Отчет_") + learner + ".htm";
    record.RunId = NewRunId();
    return record;
}

QString recordPath(const QString& folder, const QString& learner)
{
    return QDir(folder).filePath(RecordFileNameOf(u("Отчет_") + learner + ".htm"));
}

void setAge(const QString& path, int seconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

const QString TakenForDamaged = u("left out of the class table");
const QString InPlacement = u("is still being placed");

struct ReadCase
{
    const char* Name;
    // Of the record's bytes, that many from its beginning; less that many from its end when negative.
    int Bytes;
    const char* Instead; // bytes written instead of the record, when not empty
    int AgeSeconds;
    bool BeingPlaced;
};

class RecordReading : public testing::TestWithParam<ReadCase>
{
};

// A record cut short a moment ago is the beginning of a record on its way; the same cut short long ago, or
// anything that is no record's beginning, is damaged, and the log says so.
TEST_P(RecordReading, TellsARecordOnItsWayFromADamagedOne)
{
    const ReadCase& readCase = GetParam();
    const QString folder = testsupport::temporaryDirectory() + "/reading-" + readCase.Name;
    ASSERT_TRUE(QDir().mkpath(folder));
    const TRunRecord whole = runOf(u("Целый"));
    WriteReportAndRecord(folder, whole.LearnerName, "<html></html>", whole);
    const QByteArray record = RunRecordToJson(runOf(u("Новый")));
    const QByteArray content = *readCase.Instead    ? QByteArray(readCase.Instead)
                               : readCase.Bytes < 0 ? record.chopped(-readCase.Bytes)
                                                    : record.left(readCase.Bytes);
    const QString path = recordPath(folder, u("Новый"));
    testsupport::writeBytes(path, content);
    setAge(path, readCase.AgeSeconds);

    const testsupport::LogCapture log;
    const TRecordsOfFolder records = ReadRunRecords(folder);
    EXPECT_EQ(records.Records.size(), 1u);
    EXPECT_EQ(records.InPlacement, readCase.BeingPlaced ? 1 : 0);
    EXPECT_EQ(records.Skipped.size(), readCase.BeingPlaced ? 0u : 1u);
    EXPECT_EQ(log.count(TakenForDamaged), readCase.BeingPlaced ? 0 : 1)
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.count(InPlacement), readCase.BeingPlaced ? 1 : 0) << log.lines().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordReading,
    testing::Values(
        ReadCase{"CreatedEmpty", 0, "", 0, true}, ReadCase{"HalfWritten", 300, "", 1, true},
        ReadCase{"AllButTheLastBrace", -2, "", 2, true}, ReadCase{"WrittenInTheFuture", 300, "", -5, true},
        ReadCase{"CutShortLongAgo", 300, "", 3600, false}, ReadCase{"EmptyLongAgo", 0, "", 3600, false},
        ReadCase{"DamagedWithin", 0, "{ not json", 0, false}, ReadCase{"NoObject", 0, "garbage", 0, false},
        ReadCase{"WholeButNoRecord", 0, R"({"name": "something else"})", 0, false}),
    [](const testing::TestParamInfo<ReadCase>& readCase) { return readCase.param.Name; });

// Wherever the end of what was read cuts a record written a moment ago (in a name, a number, a keyword, a
// character's bytes), it is on its way.
TEST(RecordReading, EveryBeginningOfARecordIsOnItsWay)
{
    const QString folder = testsupport::temporaryDirectory() + "/beginnings";
    ASSERT_TRUE(QDir().mkpath(folder));
    TRunRecord run = runOf(u("Новый «Ёжик»"));
    run.Answer = u("Ответ \"в кавычках\"\r\nи вторая строка");
    run.NotShown = {3};
    run.TimeSpentSeconds = 1234567;
    const QByteArray record = RunRecordToJson(run);
    const QString name = QFileInfo(recordPath(folder, run.LearnerName)).fileName();
    const testsupport::LogCapture log;
    for (qsizetype bytes = 0; bytes < record.trimmed().size(); ++bytes) {
        testsupport::writeBytes(QDir(folder).filePath(name), record.left(bytes));
        const TRecordsOfFolder records = ReadRunRecords(folder, {name});
        ASSERT_EQ(records.InPlacement, 1)
            << "cut after " << bytes << " bytes: " << record.left(bytes).right(20).toStdString();
    }
    EXPECT_EQ(log.count(TakenForDamaged), 0) << log.lines().join(u'\n').toStdString();
}

QString tableOf(const QString& folder)
{
    return testsupport::readUtf8(QDir(folder).filePath(ClassTableCsvName));
}

// A neighbour's record still being written when this program's rebuild reads the folder: the rebuild a
// moment later puts it in the table, without a word of damage.
TEST(ClassTableRebuilder, ReadsARecordMetOnItsWayAgainAMomentLater)
{
    const QString folder = testsupport::temporaryDirectory() + "/on-its-way";
    ASSERT_TRUE(QDir().mkpath(folder));
    const TRunRecord own = runOf(u("Свой"));
    WriteReportAndRecord(folder, own.LearnerName, "<html></html>", own);
    const QByteArray neighbours = RunRecordToJson(runOf(u("Сосед")));
    testsupport::writeBytes(recordPath(folder, u("Сосед")), neighbours.left(neighbours.size() / 2));

    const testsupport::LogCapture log;
    TClassTableRebuilder rebuilder(Russian, {}, Settle);
    rebuilder.Request(folder);
    rebuilder.WaitUntilIdle();
    EXPECT_FALSE(tableOf(folder).contains(u("Сосед")));
    testsupport::writeBytes(recordPath(folder, u("Сосед")), neighbours);
    EXPECT_TRUE(testsupport::waitUntil([&] { return tableOf(folder).contains(u("Сосед")); },
                                       "the neighbour's record in the class table"));
    EXPECT_TRUE(tableOf(folder).contains(u("Свой")));
    EXPECT_EQ(log.count(TakenForDamaged), 0) << log.lines().join(u'\n').toStdString();
}

// The listing the rebuild after this program's own run read did not yet show a neighbour's record (a
// share's client cache): the rebuild that follows a moment later does.
TEST(ClassTableRebuilder, ReadsTheFolderOnceMoreAfterARunOfItsOwn)
{
    const QString folder = testsupport::temporaryDirectory() + "/listing-behind";
    ASSERT_TRUE(QDir().mkpath(folder));
    const TRunRecord own = runOf(u("Свой"));
    WriteReportAndRecord(folder, own.LearnerName, "<html></html>", own);
    TClassTableRebuilder rebuilder(Russian, {}, Settle);
    rebuilder.Request(folder);
    rebuilder.WaitUntilIdle();
    ASSERT_TRUE(tableOf(folder).contains(u("Свой")));
    const TRunRecord neighbours = runOf(u("Сосед"));
    WriteReportAndRecord(folder, neighbours.LearnerName, "<html></html>", neighbours);
    EXPECT_TRUE(testsupport::waitUntil([&] { return tableOf(folder).contains(u("Сосед")); },
                                       "the neighbour's record in the class table"));
    EXPECT_TRUE(rebuilder.WaitUntilSettled(5s));
}

// A record that stays cut short, young all the while, makes two more rebuilds and no more; the rebuild
// after the next run reads it again.
TEST(ClassTableRebuilder, FollowsUpTwiceAtMost)
{
    const QString folder = testsupport::temporaryDirectory() + "/never-whole";
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::writeBytes(recordPath(folder, u("Сосед")), RunRecordToJson(runOf(u("Сосед"))).left(200));
    const testsupport::LogCapture log;
    TClassTableRebuilder rebuilder(Russian, {}, Settle);
    rebuilder.Request(folder);
    ASSERT_TRUE(rebuilder.WaitUntilSettled(5s));
    EXPECT_EQ(log.count(InPlacement), 1 + TClassTableRebuilder::MostFollowUps)
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(log.count(TakenForDamaged), 0) << log.lines().join(u'\n').toStdString();
}

// The program's end waits for the rebuild that follows its last run's when that is due within its bound,
// and leaves one due later.
TEST(ClassTableRebuilder, TheEndWaitsForAFollowUpOnlyWithinItsBound)
{
    for (const bool due : {true, false}) {
        SCOPED_TRACE(due ? "due within the bound" : "due after it");
        const QString folder = testsupport::temporaryDirectory() + (due ? "/end-due" : "/end-late");
        ASSERT_TRUE(QDir().mkpath(folder));
        const TRunRecord own = runOf(u("Свой"));
        WriteReportAndRecord(folder, own.LearnerName, "<html></html>", own);
        TClassTableRebuilder rebuilder(Russian, {}, due ? Settle : 1h);
        rebuilder.Request(folder);
        rebuilder.WaitUntilIdle();
        const TRunRecord neighbours = runOf(u("Сосед"));
        WriteReportAndRecord(folder, neighbours.LearnerName, "<html></html>", neighbours);
        EXPECT_EQ(rebuilder.FinishWithin(TClassTableRebuilder::LongestWaitAtTheEnd), due);
        EXPECT_EQ(tableOf(folder).contains(u("Сосед")), due);
    }
}

} // namespace

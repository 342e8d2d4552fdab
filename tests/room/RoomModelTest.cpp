// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include <functional>
#include <tuple>

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>

#include "report/ReportFile.h"
#include "report/RunRecord.h"
#include "report/RunStatus.h"
#include "room/RoomModel.h"
#include "room/RoomTable.h"
#include "system/AtomicFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// A reports folder as the room's computers leave it: status files in "Идет", records and reports beside.
struct RoomFolder
{
    QString folder;
    // The files keep whole seconds.
    QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    // Counts the run ids made up by status(): the first is "run1", the second "run2". A call with
    // an explicit id does not advance it.
    int statuses = 0;

    explicit RoomFolder(const char* name)
    {
        // The name keeps the tests' folders apart, so each test needs its own.
        folder = testsupport::temporaryDirectory() + "/room-" + name;
        QDir(folder).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(RunStatusFolder(folder)));
    }

    // A run at its question `shown`, the ones before it answered.
    QString status(const QString& learner, int shown, int64_t heartbeatAge, const QString& runId = {})
    {
        TRunStatus status = statusOf(learner, shown, heartbeatAge, runId);
        return write(status);
    }

    TRunStatus statusOf(const QString& learner, int shown, int64_t heartbeatAge, const QString& runId = {})
    {
        TRunStatus status;
        status.RunId = runId.isEmpty() ? QStringLiteral("run%1").arg(++statuses) : runId;
        status.LearnerName = learner;
        status.GroupNumber = "101";
        status.Host = "room-" + QString::number(statuses);
        status.TestName = u("Физика");
        status.TestDigest = "aaaa";
        status.Answered = shown - 1;
        status.QuestionCount = 20;
        status.QuestionShown = shown;
        status.RightAtOnce = shown - 1;
        status.Started = now.addSecs(-600);
        status.LastAction = now.addSecs(-12);
        status.Written = now.addSecs(-heartbeatAge);
        status.TimeLimitEnds = now.addSecs(760);
        status.FocusLosses = 3;
        status.FocusLostSeconds = 72;
        return status;
    }

    QString write(const TRunStatus& status)
    {
        const QString path = QDir(RunStatusFolder(folder)).filePath("status-" + status.RunId + ".json");
        WriteFileReplacing(path, RunStatusToJson(status));
        return path;
    }

    // Writes a finished run that ended at `ended` after 900 seconds. A `runId` equal to a status's
    // id makes the two one run; left empty, the record stands alone.
    void record(const QString& learner, TRunEnd end, double score, const QDateTime& ended,
                const QString& test = u("Физика"), const QString& runId = {})
    {
        TRunRecord record;
        record.TestName = test;
        record.TestFile = "/tests/" + test + ".doc";
        // "aaaa" is also the digest status() writes, so runs going and finished runs of "Физика"
        // fall under one test. Any other name gets "bbbb".
        record.TestDigest = test == u("Физика") ? "aaaa" : "bbbb";
        record.LearnerName = learner;
        record.GroupNumber = "102";
        record.Score = score;
        // The text carries a decimal comma: 4.63 becomes "4,63".
        record.ScoreText = QString::number(score, 'f', 2).replace('.', ',');
        record.Started = ended.addSecs(-900);
        record.Ended = ended;
        record.Host = "room-9";
        record.End = end;
        // Two questions done and one not give "2 из 3", and a single one right at the first try
        // gives "1" in that column.
        record.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry,
                            TQuestionOutcome::NotFinished};
        record.RunId = runId;
        WriteReportAndRecord(folder, learner, "<html></html>", record);
    }

    TRoomModel model()
    {
        // The lambda reads `now` at each call, so assigning room.now moves the model's clock too.
        // It holds `this`, so the RoomFolder must outlive the model.
        return TRoomModel(folder, [this] { return now; });
    }
};

// Gives the first row with this name, or null when there is none. The pointer leads into the
// model's own rows, so look it up again after a Refresh().
const TRoomRow* rowOf(const TRoomModel& model, const QString& learner)
{
    for (const TRoomRow& row : model.Rows())
        if (row.LearnerName == learner)
            return &row;
    return nullptr;
}

// Sets a file's or folder's modification time `seconds` into the past, as a refresh long after its
// writing finds it.
void age(const QString& path, int seconds)
{
    // Taken from the real clock, not from a RoomFolder's `now`, as the file system stamps its
    // files by real time.
    const qint64 then = QDateTime::currentSecsSinceEpoch() - seconds;
    // The first entry is the access time, the second the modification time; both get whole
    // seconds.
    const timeval times[2] = {{static_cast<time_t>(then), 0}, {static_cast<time_t>(then), 0}};
    // A failed ASSERT in a helper ends the helper alone; the test is marked as failed but carries
    // on.
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(RoomModel, ShowsTheRunsGoingAndThoseFinishedTodayFromTheFolderAlone)
{
    RoomFolder room("whole");
    room.status(u("Иванов"), 7, 10);
    room.status(u("Сидоров"), 3, 3 * 60);
    room.status(u("Кузнецов"), 20, 5, "finished-run");
    room.record(u("Кузнецов"), TRunEnd::Completed, 4.63, room.now.addSecs(-30), u("Физика"), "finished-run");
    room.record(u("Петров"), TRunEnd::BrokenOff, 2.5, room.now.addSecs(-300), u("Химия"));
    room.record(u("Орлов"), TRunEnd::TimeUp, 3.0, room.now.addSecs(-200));
    room.record(u("Вчерашний"), TRunEnd::Completed, 5.0, room.now.addDays(-1));
    testsupport::writeBytes(room.folder + "/damaged.json", "{\"format\": \"testirovanie-run\"");
    testsupport::writeBytes(RunStatusFolder(room.folder) + "/status-damaged.json", "");

    TRoomModel model = room.model();
    model.Refresh();
    EXPECT_EQ(model.Rows().size(), 5u) << "yesterday's run, the damaged files and the finished run's status "
                                          "are no rows";
    EXPECT_EQ(RoomSummaryText(model.Summary()), u("идут 1, закончили 3, нет связи 1, пропущено файлов: 2"));

    const TRoomRow* going = rowOf(model, u("Иванов"));
    ASSERT_TRUE(going);
    EXPECT_EQ(going->State, TRoomRunState::Going);
    const std::vector<std::pair<int, const char*>> goingCells = {
        {TRoomTable::Learner, "Иванов"},
        {TRoomTable::Group, "101"},
        {TRoomTable::Computer, "room-1"},
        {TRoomTable::Test, "Физика"},
        {TRoomTable::Question, "7 из 20"},
        {TRoomTable::RightAtOnce, "6"},
        {TRoomTable::TimeLeft, "0:12:40"},
        {TRoomTable::LastAction, "12 с назад"},
        {TRoomTable::LeftTheWindow, "3 раза, всего 0:01:12"},
        {TRoomTable::Result, ""},
    };
    for (const auto& [column, text] : goingCells)
        EXPECT_EQ(RoomCellText(*going, column), u(text)) << column;

    const TRoomRow* silent = rowOf(model, u("Сидоров"));
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->State, TRoomRunState::NoConnection);
    EXPECT_EQ(RoomCellText(*silent, TRoomTable::LastAction), u("нет связи"));
    EXPECT_EQ(RoomCellText(*silent, TRoomTable::TimeLeft), "");
    EXPECT_EQ(model.StaleStatusFiles().size(), 1);

    const TRoomRow* finished = rowOf(model, u("Кузнецов"));
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->State, TRoomRunState::Finished);
    EXPECT_EQ(RoomCellText(*finished, TRoomTable::Result), u("4,63"));
    EXPECT_EQ(RoomCellText(*finished, TRoomTable::Question), u("2 из 3"));
    EXPECT_EQ(RoomCellText(*finished, TRoomTable::RightAtOnce), u("1"));
    EXPECT_EQ(RoomCellText(*finished, TRoomTable::LastAction), u("30 с назад"));
    EXPECT_EQ(finished->ReportPath, room.folder + u("/Отчет_Кузнецов.htm"));
    EXPECT_EQ(RoomCellText(*rowOf(model, u("Петров")), TRoomTable::Result), u("прервано"));
    EXPECT_EQ(RoomCellText(*rowOf(model, u("Орлов")), TRoomTable::Result), u("время истекло"));
    EXPECT_EQ(RoomCellText(*rowOf(model, u("Орлов")), TRoomTable::LastAction), u("3 мин назад"));

    ASSERT_EQ(model.Tests().size(), 2u);
    EXPECT_EQ(model.Tests()[0].second, u("Физика"));
    EXPECT_EQ(model.Tests()[1].second, u("Химия"));
}

// A run that an older program placed twice (its delivery killed after the copy was placed) is one row.
TEST(RoomModel, ARunPlacedTwiceIsOneRow)
{
    RoomFolder room("twice");
    room.record(u("Кузнецов"), TRunEnd::Completed, 4.63, room.now.addSecs(-30), u("Физика"), "run-twice");
    ASSERT_TRUE(
        QFile::copy(room.folder + u("/Отчет_Кузнецов.json"), room.folder + u("/Отчет_Кузнецов (2).json")));
    room.record(u("Кузнецов"), TRunEnd::Completed, 3.0, room.now.addSecs(-20), u("Физика"), "run-later");

    TRoomModel model = room.model();
    model.Refresh();
    EXPECT_EQ(model.Rows().size(), 2u);
    EXPECT_EQ(RoomSummaryText(model.Summary()), u("идут 0, закончили 2, нет связи 0"));
}

// What a learner who tries to cheat leaves under a status's and a record's names: links to a pipe, a sparse
// giant, a status of a name of 20 000 characters, a record of the score 1e308. The refresh returns at
// once, counts what it skipped, and the rows show short names and the score marked.
TEST(RoomModel, WhatCheatingLearnersLeaveNeitherHangsTheRoomNorFillsItsRows)
{
    RoomFolder room("cheating");
    const QString pipe = room.folder + "/../room-cheating-pipe";
    testsupport::makePipe(pipe);
    ASSERT_EQ(::symlink(QFile::encodeName(pipe).constData(),
                        QFile::encodeName(RunStatusFolder(room.folder) + "/status-z.json").constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(pipe).constData(),
                        QFile::encodeName(room.folder + u("/Отчет_z.json")).constData()),
              0);
    testsupport::makeSparseFile(RunStatusFolder(room.folder) + "/status-giant.json",
                                40LL * 1024 * 1024 * 1024);
    room.status(QString(20000, QChar(0x042F)) + QChar(0x202E) + "gnp.exe", 7, 10);
    room.record(u("Хитров"), TRunEnd::Completed, 1e308, room.now.addSecs(-30));

    TRoomModel model = room.model();
    EXPECT_TRUE(testsupport::finishesWithin(
        10000, [&] { model.Refresh(); }, [&] { testsupport::releasePipeReaders(pipe); }))
        << "the room waited on the pipe";
    EXPECT_EQ(RoomSummaryText(model.Summary()), u("идут 1, закончили 1, нет связи 0, пропущено файлов: 3"));
    const TRoomRow* cheater = rowOf(model, u("Хитров"));
    ASSERT_TRUE(cheater);
    EXPECT_EQ(RoomCellText(*cheater, TRoomTable::Result), u("не сходится"));
    ASSERT_EQ(model.Rows().size(), 2u);
    const QString longName = RoomCellText(model.Rows()[0], TRoomTable::Learner);
    EXPECT_EQ(longName.size(), 101) << "cut, with its ellipsis";
    EXPECT_FALSE(longName.contains(QChar(0x202E)));
}

// The second refresh reads nothing that did not change; one status replaced is one file read, one new
// record is one file read, and old records are never read at all.
TEST(RoomModel, ARefreshReadsOnlyWhatChanged)
{
    RoomFolder room("changes");
    const QString first = room.status(u("Иванов"), 7, 0);
    room.status(u("Сидоров"), 3, 0);
    for (int i = 0; i < 5; ++i)
        room.record(u("Ученик ") + QString::number(i), TRunEnd::Completed, 4.0, room.now.addSecs(-60));
    room.record(u("Старый"), TRunEnd::Completed, 4.0, room.now.addDays(-3));
    age(room.folder + u("/Отчет_Старый.json"), 3 * 86400);
    age(room.folder, 60);
    age(RunStatusFolder(room.folder), 60);

    TRoomModel model = room.model();
    TRoomRefreshCost cost = model.Refresh();
    EXPECT_EQ(cost.FilesRead, 2 + 5) << "the old record is not read";
    EXPECT_EQ(model.Rows().size(), 7u);

    cost = model.Refresh();
    EXPECT_EQ(cost.FilesRead, 2) << "each status is read once more, in case it changed within its tick";
    EXPECT_FALSE(cost.ReportsFolderListed) << "the folder has not changed since";
    cost = model.Refresh();
    EXPECT_EQ(cost.FilesRead, 0);

    // A share's clock ticks in whole seconds: two replacements within one second, of the same size, look
    // alike; the refresh after the one that read the first reads the second.
    // The next whole second: the status written first, at a moment of the clock's own, can never have had it
    // (a write at the very start of the current second would have looked unchanged).
    room.now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 1);
    const time_t second = static_cast<time_t>(room.now.toSecsSinceEpoch());
    const timeval times[2] = {{second, 0}, {second, 0}};
    room.status(u("Иванов"), 8, 0, "run1");
    ASSERT_EQ(::utimes(QFile::encodeName(first).constData(), times), 0);
    cost = model.Refresh();
    EXPECT_EQ(cost.FilesRead, 1);
    EXPECT_EQ(RoomCellText(*rowOf(model, u("Иванов")), TRoomTable::Question), u("8 из 20"));
    EXPECT_EQ(QFileInfo(first).fileName(), "status-run1.json");
    room.status(u("Иванов"), 9, 0, "run1");
    ASSERT_EQ(::utimes(QFile::encodeName(first).constData(), times), 0);
    EXPECT_EQ(model.Refresh().FilesRead, 1);
    EXPECT_EQ(RoomCellText(*rowOf(model, u("Иванов")), TRoomTable::Question), u("9 из 20"));
    EXPECT_EQ(model.Refresh().FilesRead, 0);

    room.record(u("Новый"), TRunEnd::Completed, 5.0, room.now);
    cost = model.Refresh();
    EXPECT_TRUE(cost.ReportsFolderListed);
    EXPECT_EQ(cost.FilesRead, 1);
    EXPECT_TRUE(rowOf(model, u("Новый")));

    ASSERT_TRUE(QFile::remove(first));
    model.Refresh();
    EXPECT_FALSE(rowOf(model, u("Иванов"))) << "a status removed is a row gone";
}

// A status replaced on a share is read half-way through another computer's cache for a moment: its row
// stays as the status read whole last, it is read again at each refresh though its time and size stay,
// it is marked as not refreshed only after RoomUnreadSeconds (by the model's clock), and the log tells of
// it once, not at every refresh.
TEST(RoomModel, AHalfWrittenStatusKeepsItsRowAndIsReadAgain)
{
    RoomFolder room("half-status");
    const QString path = room.status(u("Иванов"), 7, 0);
    room.status(u("Сидоров"), 3, 0);
    TRoomModel model = room.model();
    model.Refresh();
    model.Refresh();
    ASSERT_EQ(model.Refresh().FilesRead, 0);

    const QByteArray whole = RunStatusToJson(room.statusOf(u("Иванов"), 8, 0, "run1"));
    testsupport::writeBytes(path, whole.left(whole.size() / 2));
    const testsupport::LogCapture log;
    for (int second = 0; second < RoomUnreadSeconds; second += 2) {
        SCOPED_TRACE(second);
        EXPECT_EQ(model.Refresh().FilesRead, 1) << "read again, its time and size alike";
        ASSERT_EQ(model.Rows().size(), 2u);
        const TRoomRow* row = rowOf(model, u("Иванов"));
        ASSERT_TRUE(row);
        EXPECT_EQ(RoomCellText(*row, TRoomTable::Question), u("7 из 20")) << "as it read whole last";
        EXPECT_EQ(RoomCellText(*row, TRoomTable::LastAction), u("%1 с назад").arg(12 + second));
        EXPECT_FALSE(row->SecondsUnread);
        room.now = room.now.addSecs(2);
    }
    EXPECT_EQ(log.count(path), 0) << "a moment's half-read is no news";
    EXPECT_EQ(RoomSummaryText(model.Summary()), u("идут 2, закончили 0, нет связи 0"));

    for (int refresh = 0; refresh < 5; ++refresh) {
        model.Refresh();
        room.now = room.now.addSecs(2);
    }
    const TRoomRow* row = rowOf(model, u("Иванов"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->SecondsUnread, RoomUnreadSeconds + 8);
    EXPECT_EQ(RoomCellText(*row, TRoomTable::LastAction), u("нет данных 18 с"));
    EXPECT_EQ(RoomCellText(*rowOf(model, u("Сидоров")), TRoomTable::LastAction), u("30 с назад"));
    EXPECT_EQ(RoomSummaryText(model.Summary()), u("идут 2, закончили 0, нет связи 0, нет данных 1"));
    EXPECT_EQ(log.count(path), 1) << "once, when the row became not refreshed";

    testsupport::writeBytes(path, whole);
    model.Refresh();
    row = rowOf(model, u("Иванов"));
    ASSERT_TRUE(row);
    EXPECT_EQ(RoomCellText(*row, TRoomTable::Question), u("8 из 20"));
    EXPECT_FALSE(row->SecondsUnread);
    EXPECT_EQ(log.count(path), 2) << "and once when it read whole again";

    // Empty, as a claim killed between its creation and its rename leaves it; then removed for good.
    testsupport::writeBytes(path, {});
    model.Refresh();
    ASSERT_TRUE(rowOf(model, u("Иванов")));
    ASSERT_TRUE(QFile::remove(path));
    model.Refresh();
    EXPECT_FALSE(rowOf(model, u("Иванов"))) << "a file gone is a row gone";
}

// A record read half-way is read again at the next refresh, though the folder did not change since and is
// not listed again; a record that read whole and is then read half-way keeps its finished row meanwhile,
// and the run's status stays hidden behind it.
TEST(RoomModel, AHalfWrittenRecordIsReadAgainAndKeepsItsRow)
{
    RoomFolder room("half-record");
    room.status(u("Кузнецов"), 20, 5, "finished-run");
    room.record(u("Кузнецов"), TRunEnd::Completed, 4.63, room.now.addSecs(-30), u("Физика"), "finished-run");
    room.record(u("Петров"), TRunEnd::Completed, 3.5, room.now.addSecs(-40));
    const QString finished = room.folder + u("/Отчет_Кузнецов.json");
    const QString later = room.folder + u("/Отчет_Петров.json");
    QFile file(later);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    testsupport::writeBytes(later, whole.left(whole.size() / 2));
    age(room.folder, 60);

    TRoomModel model = room.model();
    model.Refresh();
    EXPECT_FALSE(rowOf(model, u("Петров")));
    EXPECT_EQ(RoomSummaryText(model.Summary()), u("идут 0, закончили 1, нет связи 0, пропущено файлов: 1"))
        << "never read whole: no row yet";
    testsupport::writeBytes(later, whole);
    age(room.folder, 60);
    const TRoomRefreshCost cost = model.Refresh();
    EXPECT_FALSE(cost.ReportsFolderListed);
    EXPECT_EQ(cost.FilesRead, 2) << "the record read half-way, and the status";
    ASSERT_TRUE(rowOf(model, u("Петров")));
    EXPECT_EQ(RoomSummaryText(model.Summary()), u("идут 0, закончили 2, нет связи 0"));

    file.setFileName(finished);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray finishedWhole = file.readAll();
    file.close();
    testsupport::writeBytes(finished, finishedWhole.left(40));
    // As its replacement's rename leaves the folder.
    age(room.folder, 30);
    room.now = room.now.addSecs(RoomUnreadSeconds);
    for (int refresh = 0; refresh < 3; ++refresh) {
        SCOPED_TRACE(refresh);
        model.Refresh();
        const TRoomRow* row = rowOf(model, u("Кузнецов"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->State, TRoomRunState::Finished) << "its status stays behind it";
        EXPECT_EQ(RoomCellText(*row, TRoomTable::Result), u("4,63"));
        EXPECT_EQ(model.Rows().size(), 2u);
        room.now = room.now.addSecs(RoomUnreadSeconds / 2);
    }
    EXPECT_EQ(RoomCellText(*rowOf(model, u("Кузнецов")), TRoomTable::LastAction), u("нет данных 20 с"))
        << "since it read whole last";
}

// Only the teacher clears stale status files, and only those still stale when cleared: a program whose
// share came back meanwhile keeps its file.
TEST(RoomModel, ClearingTakesOnlyTheStatusFilesThatAreStaleStill)
{
    RoomFolder room("clearing");
    room.status(u("Иванов"), 7, 10);
    // The made-up ids are "run2" here and "run3" for the next one; the latter is used again below.
    const QString gone = room.status(u("Сидоров"), 3, 5 * 60);
    const QString back = room.status(u("Петров"), 4, 3 * 60);
    TRoomModel model = room.model();
    model.Refresh();
    QStringList stale = model.StaleStatusFiles();
    // Both lists are sorted, so the test does not depend on the order in which the model gives the
    // paths.
    stale.sort();
    QStringList expected{gone, back};
    expected.sort();
    EXPECT_EQ(stale, expected);
    // Петров's heartbeat returns after the list was taken, so `stale` still names his file
    // although it is fresh now.
    room.status(u("Петров"), 5, 0, "run3");
    EXPECT_EQ(ClearStaleStatusFiles(stale, room.now), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(back));
    model.Refresh();
    // Иванов was going from the start and Петров is again; Сидоров's row went with his file.
    EXPECT_EQ(RoomSummaryText(model.Summary()), u("идут 2, закончили 0, нет связи 0"));
}

// Sets a file's modification time to `moment`, as a computer whose clock said so wrote it.
void touch(const QString& path, const QDateTime& moment)
{
    const time_t then = static_cast<time_t>(moment.toSecsSinceEpoch());
    const timeval times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// A status is of a run going while it beats, across midnight too; gone quiet, it has no connection that
// day and is left over after it; dated ahead beyond the clocks' drift, it is no run going at all.
TEST(RoomModel, AStatusIsGoingStaleLeftOverOrAheadByItsHeartbeat)
{
    const QDate day(2026, 3, 10);
    const QDateTime morning(day, QTime(10, 0));
    const QDateTime midnight(day, QTime(0, 1));
    const struct
    {
        const char* name;
        QDateTime now;
        QDateTime heartbeat;
        TRoomRunState state;
    } cases[] = {
        {"beats", morning, morning.addSecs(-10), TRoomRunState::Going},
        {"two minutes quiet", morning, morning.addSecs(-RoomStaleSeconds), TRoomRunState::Going},
        {"quiet", morning, morning.addSecs(-RoomStaleSeconds - 1), TRoomRunState::NoConnection},
        {"quiet for hours today", morning, QDateTime(day, QTime(0, 0)), TRoomRunState::NoConnection},
        {"of yesterday", morning, morning.addDays(-1), TRoomRunState::Outdated},
        {"of last year", morning, morning.addYears(-1), TRoomRunState::Outdated},
        {"beats across midnight", midnight, midnight.addSecs(-90), TRoomRunState::Going},
        {"quiet since before midnight", midnight, midnight.addSecs(-180), TRoomRunState::Outdated},
        {"a clock a little ahead", morning, morning.addSecs(RoomClockToleranceSeconds), TRoomRunState::Going},
        {"a clock too far ahead", morning, morning.addSecs(RoomClockToleranceSeconds + 1),
         TRoomRunState::AheadOfTheClock},
        {"of tomorrow", morning, morning.addDays(1), TRoomRunState::AheadOfTheClock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TRunStatus status;
        status.Written = c.heartbeat;
        EXPECT_EQ(StatusStateAt(status, c.now), c.state);
    }
}

// The room at 23:59 and again after midnight: a run that beats across it goes on; a run reported just
// before it never shows as going, though its record is of yesterday and makes no row today; a status left
// from an earlier day, whose record the room no longer reads, and one dated ahead show apart, counted
// apart, never as going; the teacher clears every one of them and nothing of the run going.
TEST(RoomModel, StatusesAcrossDaysAreShownApartAndClearedButNoneOfARunReportedIsGoing)
{
    RoomFolder room("days");
    const QDate today = QDate::currentDate();
    room.now = QDateTime(today, QTime(23, 59, 0));
    TRunStatus beating = room.statusOf(u("Полуночник"), 5, 10, "beating");
    room.write(beating);
    const QString reported = room.status(u("Вечерний"), 20, 30, "reported");
    room.record(u("Вечерний"), TRunEnd::Completed, 4.5, room.now.addSecs(-20), u("Физика"), "reported");
    touch(room.folder + u("/Отчет_Вечерний.json"), room.now.addSecs(-20));
    const QDateTime longAgo = room.now.addDays(-2);
    TRunStatus leftOver = room.statusOf(u("Забытый"), 3, 0, "left-over");
    leftOver.Written = longAgo;
    const QString leftOverPath = room.write(leftOver);
    room.record(u("Забытый"), TRunEnd::BrokenOff, 2.5, longAgo, u("Физика"), "left-over");
    touch(room.folder + u("/Отчет_Забытый.json"), longAgo);
    TRunStatus ahead = room.statusOf(u("Спешит"), 4, 0, "ahead");
    ahead.Written = room.now.addSecs(3600);
    const QString aheadPath = room.write(ahead);

    TRoomModel model = room.model();
    model.Refresh();
    EXPECT_EQ(RoomSummaryText(model.Summary()),
              u("идут 1, закончили 1, нет связи 0, устаревших 1, время в будущем 1"));
    const std::vector<std::tuple<const char*, TRoomRunState, const char*>> rows = {
        {"Полуночник", TRoomRunState::Going, "12 с назад"},
        {"Вечерний", TRoomRunState::Finished, "20 с назад"},
        {"Спешит", TRoomRunState::AheadOfTheClock, "время в будущем"},
        {"Забытый", TRoomRunState::Outdated, "устарел"},
    };
    ASSERT_EQ(model.Rows().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& [learner, state, lastAction] = rows[i];
        SCOPED_TRACE(learner);
        const TRoomRow& row = model.Rows()[i];
        EXPECT_EQ(row.LearnerName, u(learner)) << "the left-overs after the runs finished";
        EXPECT_EQ(row.State, state);
        EXPECT_EQ(RoomCellText(row, TRoomTable::LastAction), u(lastAction));
        if (state != TRoomRunState::Going) {
            EXPECT_EQ(RoomCellText(row, TRoomTable::TimeLeft), "");
        }
    }
    QStringList stale = model.StaleStatusFiles();
    stale.sort();
    QStringList expected{aheadPath, leftOverPath};
    expected.sort();
    EXPECT_EQ(stale, expected) << "the reported run's status may still be on its way out";

    room.now = QDateTime(today.addDays(1), QTime(0, 3, 0));
    room.write(room.statusOf(u("Полуночник"), 6, 10, "beating"));
    model.Refresh();
    EXPECT_EQ(RoomSummaryText(model.Summary()),
              u("идут 1, закончили 0, нет связи 0, устаревших 1, время в будущем 1"));
    EXPECT_FALSE(rowOf(model, u("Вечерний"))) << "yesterday's run is no row, and its status none either";
    stale = model.StaleStatusFiles();
    stale.sort();
    expected << reported;
    expected.sort();
    EXPECT_EQ(stale, expected);

    EXPECT_EQ(ClearStaleStatusFiles(stale, room.now), QStringList{});
    EXPECT_EQ(QDir(RunStatusFolder(room.folder)).entryList(QDir::Files), QStringList{"status-beating.json"});
    model.Refresh();
    EXPECT_EQ(RoomSummaryText(model.Summary()), u("идут 1, закончили 0, нет связи 0"));
}

// The column "Вопрос" says which question a run going is at, the first one as "1 из 20", and how many a
// finished run answered; an older program's status, which does not say, is not taken for it.
TEST(RoomModel, TheQuestionColumnShowsTheQuestionOnScreen)
{
    RoomFolder room("question");
    const auto write = [&room](const char* learner, const std::function<void(TRunStatus&)>& change) {
        TRunStatus status = room.statusOf(u(learner), 1, 0);
        change(status);
        room.write(status);
    };
    write("Первый", [](TRunStatus& status) { status.Answered = 0; });
    write("Вернулся", [](TRunStatus& status) {
        // The second question again, its answer shown before, after every other was answered.
        status.Answered = 19;
        status.QuestionShown = 2;
    });
    write("Теоретический", [](TRunStatus& status) {
        status.Answered = 20;
        status.QuestionShown = 0;
        status.AtQualitativeQuestion = true;
    });
    write("Входит", [](TRunStatus& status) { status.QuestionShown = 0; });
    write("Старый", [](TRunStatus& status) {
        status.Answered = 3;
        status.QuestionShown.reset();
    });
    room.record(u("Закончил"), TRunEnd::BrokenOff, 2.5, room.now.addSecs(-30));
    TRoomModel model = room.model();
    model.Refresh();

    const std::vector<std::pair<const char*, const char*>> cells = {
        {"Первый", "1 из 20"}, {"Вернулся", "2 из 20"},        {"Теоретический", "теоретический вопрос"},
        {"Входит", ""},        {"Старый", "отвечено 3 из 20"}, {"Закончил", "2 из 3"},
    };
    for (const auto& [learner, text] : cells) {
        SCOPED_TRACE(learner);
        const TRoomRow* row = rowOf(model, u(learner));
        ASSERT_TRUE(row);
        EXPECT_EQ(RoomCellText(*row, TRoomTable::Question), u(text));
    }

    TRoomTable table;
    table.SetRows(model.Rows());
    QSortFilterProxyModel view;
    view.setSourceModel(&table);
    view.setSortRole(TRoomTable::SortRole);
    view.setFilterRegularExpression(QStringLiteral("^$"));
    view.setFilterKeyColumn(TRoomTable::Result);
    view.sort(TRoomTable::Question, Qt::AscendingOrder);
    QStringList going;
    for (int row = 0; row < view.rowCount(); ++row)
        going << view.index(row, TRoomTable::Learner).data().toString();
    EXPECT_EQ(going.indexOf(u("Теоретический")), going.size() - 1) << "after the last of the others";
    EXPECT_LT(going.indexOf(u("Первый")), going.indexOf(u("Вернулся")));
}

// Sorting by a column goes by its values, not by its text; the filter keeps one test's rows.
TEST(RoomTable, SortsByValuesAndFiltersByTest)
{
    RoomFolder room("table");
    // 10 and 9 are chosen because text order would put "10" before "9", while the values go the
    // other way.
    room.status(u("Иванов"), 10, 0);
    room.status(u("Сидоров"), 9, 0);
    room.record(u("Петров"), TRunEnd::Completed, 4.5, room.now.addSecs(-60), u("Химия"));
    room.record(u("Орлов"), TRunEnd::Completed, 3.0, room.now.addSecs(-60), u("Химия"));
    TRoomModel model = room.model();
    model.Refresh();
    TRoomTable table;
    table.SetRows(model.Rows());
    QSortFilterProxyModel view;
    view.setSourceModel(&table);
    view.setSortRole(TRoomTable::SortRole);
    view.setFilterRole(TRoomTable::TestKeyRole);
    // Reads through the proxy, so the names reflect the sorting and filter in force at the time of
    // the call.
    const auto learners = [&] {
        QStringList names;
        for (int row = 0; row < view.rowCount(); ++row)
            names << view.index(row, TRoomTable::Learner).data().toString();
        return names;
    };
    view.sort(TRoomTable::Question, Qt::AscendingOrder);
    // The first two places belong to the finished runs, both at 2 of 3; being equal, their order
    // is not checked.
    EXPECT_EQ(learners().mid(2), (QStringList{u("Сидоров"), u("Иванов")})) << "9 of 20 before 10 of 20";
    view.sort(TRoomTable::Result, Qt::DescendingOrder);
    // 4.5 comes before 3.0; the runs without a mark follow and are left out of the comparison.
    EXPECT_EQ(learners().mid(0, 2), (QStringList{u("Петров"), u("Орлов")})) << "the marks as numbers";
    // Filters by the test's key, not its name. Escaping and the two anchors make the pattern match
    // the whole key literally, so a key that merely contains it does not pass.
    view.setFilterRegularExpression(u'^' + QRegularExpression::escape(model.Tests()[1].first) + u'$');
    EXPECT_EQ(view.rowCount(), 2);
    EXPECT_EQ(table.headerData(TRoomTable::LeftTheWindow, Qt::Horizontal).toString(), u("Уходил из окна"));
}

// A refresh changes only the rows that differ: the view's selection stays on its run while rows go, come,
// change and move, and the sorting proxy never sees the whole table reset.
TEST(RoomTable, ARefreshAppliesOnlyWhatChangedAndKeepsTheSelection)
{
    const auto rowOfRun = [](const char* runId, const char* learner, int shown) {
        TRoomRow row;
        row.RunId = runId;
        row.LearnerName = u(learner);
        row.QuestionShown = shown;
        row.QuestionCount = 20;
        return row;
    };
    TRoomTable table;
    table.SetRows({rowOfRun("a", "Иванов", 3), rowOfRun("b", "Сидоров", 4), rowOfRun("c", "Орлов", 5),
                   rowOfRun("d", "Козлов", 6)});
    QSortFilterProxyModel view;
    view.setSourceModel(&table);
    view.setSortRole(TRoomTable::SortRole);
    view.sort(TRoomTable::Learner, Qt::AscendingOrder);
    QItemSelectionModel selection(&view);
    const auto shownRowOf = [&view](const QString& learner) {
        for (int row = 0; row < view.rowCount(); ++row)
            if (view.index(row, TRoomTable::Learner).data().toString() == learner)
                return row;
        return -1;
    };
    selection.setCurrentIndex(view.index(shownRowOf(u("Сидоров")), 0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    int resets = 0, removed = 0, inserted = 0, layouts = 0;
    std::vector<std::pair<int, int>> changed;
    QObject::connect(&table, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&table, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int first, int last) { removed += last - first + 1; });
    QObject::connect(&table, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    QObject::connect(&table, &QAbstractItemModel::layoutChanged, [&] { ++layouts; });
    QObject::connect(
        &table, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& from, const QModelIndex& to) { changed.emplace_back(from.row(), to.row()); });

    // Иванов's run gone, Сидоров's at the next question and after Орлов's now, Петров's new between,
    // Орлов's and Козлов's the same.
    const std::vector<TRoomRow> rows = {rowOfRun("c", "Орлов", 5), rowOfRun("b", "Сидоров", 5),
                                        rowOfRun("e", "Петров", 1), rowOfRun("d", "Козлов", 6)};
    table.SetRows(rows);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(layouts, 1) << "the rows kept moved at once";
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, 1}})) << "Сидоров's row alone changed";
    ASSERT_EQ(table.rowCount(), 4);
    for (int row = 0; row < table.rowCount(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(table.Row(row) == rows[static_cast<size_t>(row)]);
    }
    EXPECT_EQ(view.rowCount(), 4);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows()[0].data().toString(), u("Сидоров"));
    EXPECT_EQ(selection.currentIndex().sibling(selection.currentIndex().row(), TRoomTable::Question).data(),
              u("5 из 20"));

    changed.clear();
    table.SetRows(rows);
    EXPECT_TRUE(changed.empty()) << "the same rows change nothing";
    EXPECT_EQ(layouts, 1);
    table.SetRows({});
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_TRUE(selection.selectedRows().empty());
}

} // namespace

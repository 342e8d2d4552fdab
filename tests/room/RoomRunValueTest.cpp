// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>

#include "report/ReportFile.h"
#include "report/RunRecord.h"
#include "report/RunStatus.h"
#include "room/RoomModel.h"
#include "system/AtomicFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

// The room's row of a run says the same of it whether it reads the run's status, while the run goes, or the
// record the run ends with: both are the one run value, written two ways.
namespace {

// Writes one run first as a status file and then as a report with its record, and compares the
// room model's rows for the two. The run value is filled by hand, turned into a status by
// RunStatusOf and into a record by TRunRecord, both in the same fresh folder. The model is
// refreshed after each write, and the order matters, since the first row has to be taken while
// only the status exists.
TEST(RoomRunValue, TheRowOfARunReadsTheSameFromItsStatusAndFromItsRecord)
{
    const QString folder = testsupport::temporaryDirectory() + "/room-run-value";
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(RunStatusFolder(folder)));
    // Whole seconds only, so the times compare equal even where a written form keeps no
    // milliseconds.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());

    TRun run;
    run.RunId = "0123456789abcdef0123456789abcdef";
    run.LearnerName = QString::fromUtf8("Иванов И.И.");
    run.GroupNumber = "101";
    run.Host = "room-7";
    run.TestName = QString::fromUtf8("Физика");
    run.TestFile = "/tests/physics.doc";
    run.TestDigest = "aaaa";
    // Five questions of a test of eight: two right at once, two right later and one not finished.
    // Hence the row's four answered, five in all and two right at once.
    run.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry,
                     TQuestionOutcome::RightAfterAnswerShown, TQuestionOutcome::RightAtOnce,
                     TQuestionOutcome::NotFinished};
    run.QuestionNumbers = {1, 2, 4, 6, 7};
    run.QuestionsInTest = 8;
    run.NotRightAtOnce = {2, 4, 7};
    run.NotShown = {7};
    run.Score = 3.8;
    run.ScoreText = "3,80";
    run.Started = now.addSecs(-600);
    run.Ended = now.addSecs(-5);
    run.TimeSpentText = "0:09:55";
    // Started 600 seconds ago and ended 5 seconds ago makes 595 seconds, or 0:09:55.
    run.TimeSpentSeconds = 595;
    run.End = TRunEnd::BrokenOff;
    run.FocusLosses = 2;
    run.FocusLostSeconds = 41;
    run.QuestionShown = 5;
    run.LastAction = run.Ended;

    TRunStatus status = RunStatusOf(run);
    status.Written = now;
    WriteFileReplacing(QDir(RunStatusFolder(folder)).filePath(RunStatusFileName(run.RunId)),
                       RunStatusToJson(status));
    // The model's clock stands at the very moment the status was written, so the status has no age
    // however slowly the test runs.
    TRoomModel model(folder, [now] { return now; });
    model.Refresh();
    ASSERT_EQ(model.Rows().size(), 1u);
    // A copy, because the next Refresh may replace the rows.
    const TRoomRow going = model.Rows().front();
    EXPECT_EQ(going.State, TRoomRunState::Going);
    EXPECT_EQ(going.QuestionShown, 5);

    WriteReportAndRecord(folder, run.LearnerName, "<html></html>", TRunRecord(run));
    model.Refresh();
    ASSERT_EQ(model.Rows().size(), 1u) << "the record hides the run's status";
    const TRoomRow finished = model.Rows().front();
    EXPECT_EQ(finished.State, TRoomRunState::Finished);

    EXPECT_EQ(finished.RunId, going.RunId);
    EXPECT_EQ(finished.LearnerName, going.LearnerName);
    EXPECT_EQ(finished.GroupNumber, going.GroupNumber);
    EXPECT_EQ(finished.Host, going.Host);
    EXPECT_EQ(finished.TestName, going.TestName);
    EXPECT_EQ(finished.TestKey, going.TestKey);
    EXPECT_EQ(finished.Answered, going.Answered);
    EXPECT_EQ(finished.QuestionCount, going.QuestionCount);
    EXPECT_EQ(finished.RightAtOnce, going.RightAtOnce);
    EXPECT_EQ(finished.LastAction, going.LastAction);
    EXPECT_EQ(finished.FocusLosses, going.FocusLosses);
    EXPECT_EQ(finished.FocusLostSeconds, going.FocusLostSeconds);
    // Fixed numbers as well, since two rows wrong in the same way would still agree.
    EXPECT_EQ(going.Answered, 4);
    EXPECT_EQ(going.QuestionCount, 5);
    EXPECT_EQ(going.RightAtOnce, 2);
    EXPECT_EQ(finished.ScoreText, "3,80");
    EXPECT_EQ(finished.End, TRunEnd::BrokenOff);
}

} // namespace

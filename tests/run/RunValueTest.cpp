// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "report/ReportFile.h"
#include "report/ReportTemplate.h"
#include "report/ReportText.h"
#include "report/RunJournal.h"
#include "report/RunStatus.h"
#include "run/TestRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowlessRun.h"

// One run, one value: what the journal holds at the run's last action is what its record and its report say
// once it ends, and what its status says.
namespace {

constexpr int32_t Right = 0;
constexpr int32_t Wrong = 1;

enum class Ending
{
    // Broken off in the test window, a question never shown, after the learner left the window.
    BrokenOffInTheTestWindow,
    // Every question answered and the qualitative answer accepted, then completed.
    CompletedAfterTheQualitativeQuestion,
};

struct RunValue : testing::TestWithParam<std::tuple<OfficeCalls, Ending>>
{
};

std::optional<TRunRecord> journalRecordOf(const TRunJournal& journal)
{
    journal.WaitUntilWritten();
    QFile file(journal.Path());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString why;
    const std::optional<TRunJournalEntry> entry = RunJournalFromJson(file.readAll(), &why);
    EXPECT_TRUE(entry) << why.toStdString();
    return entry ? std::optional<TRunRecord>(entry->Record) : std::nullopt;
}

QJsonObject withoutItsReport(QJsonObject record)
{
    record.remove("report");
    record.remove("report_bytes");
    return record;
}

TEST_P(RunValue, TheJournalAtTheLastActionHoldsTheRecordTheReportAndTheStatusOfTheRun)
{
    const auto [calls, ending] = GetParam();
    WindowlessRun observed(RecordedTestDocument(4, 2), calls);
    // The first question is always asked, two of the other three are drawn.
    observed.state.Test.Pools = {TQuestionPool{0, 1, 3, 2}};
    observed.journal = TRunJournal(observed.directory.path() + "/journals");
    ASSERT_TRUE(QDir().mkpath(observed.journal.Directory()));
    observed.journal.WriteOn(observed.journalWriter);
    observed.begin();
    // Wrong, "Да", then right: not right at once.
    EXPECT_EQ(observed.pick(Wrong, true).Outcome, TTestRun::TPickOutcome::Retrying);
    observed.pick(Right);
    observed.next();
    observed.now = observed.now.addSecs(40);
    observed.run->WindowLeft();
    observed.now = observed.now.addSecs(7);
    observed.run->WindowReturned();
    observed.now = observed.now.addSecs(20);
    observed.run->Tick();
    observed.pick(Right);
    if (ending == Ending::CompletedAfterTheQualitativeQuestion) {
        observed.next();
        observed.pick(Right);
        observed.next();
        ASSERT_TRUE(observed.run->AnsweringQualitativeQuestion());
        observed.run->SetQualitativeAnswer(QString::fromUtf8("Сила тока\r\nи «напряжение» <в цепи>"));
        observed.now = observed.now.addSecs(30);
        observed.run->Tick();
        observed.run->AcceptQualitativeAnswer();
        observed.settle();
    }

    std::optional<TRunRecord> journal = journalRecordOf(observed.journal);
    ASSERT_TRUE(journal);
    const TRunStatus status = observed.run->StatusOfRun();
    if (ending == Ending::BrokenOffInTheTestWindow) {
        EXPECT_EQ(journal->NotShown.size(), 1u) << "the third question asked was never shown";
        observed.run->BreakOff();
    } else {
        EXPECT_TRUE(journal->QualitativeShown);
        // The journal says how the run would end now; it ends completed.
        journal->End = TRunEnd::Completed;
        observed.run->Complete();
    }
    observed.settle();

    ASSERT_EQ(observed.reports().size(), 1);
    const QString report = observed.directory.path() + "/" + observed.reports().first();
    // The report of the journal's record, written as reports are.
    const QString fromTheJournal = observed.directory.path() + "/from-the-journal";
    ASSERT_TRUE(QDir().mkpath(fromTheJournal));
    const QString journalsReport = WriteReportFile(
        fromTheJournal, journal->LearnerName,
        FillReport(reportTemplateLines(), ReportValuesOf(*journal, observed.regionalSettings)));
    EXPECT_EQ(testsupport::readCp1251(report), testsupport::readCp1251(journalsReport));
    QString recordPath = report;
    recordPath.replace(".htm", ".json");
    EXPECT_EQ(withoutItsReport(QJsonDocument::fromJson(testsupport::readBytes(recordPath)).object()),
              withoutItsReport(RunRecordToJsonObject(*journal)));
    EXPECT_EQ(journal->FocusLosses, 1);
    EXPECT_EQ(journal->FocusLostSeconds, 7);

    // The status said what the journal says, and the room's row of the record says the same again.
    const TRunStatus statusOfTheJournal = RunStatusOf(*journal);
    EXPECT_EQ(status.RunId, statusOfTheJournal.RunId);
    EXPECT_EQ(status.LearnerName, statusOfTheJournal.LearnerName);
    EXPECT_EQ(status.TestDigest, statusOfTheJournal.TestDigest);
    EXPECT_EQ(status.Answered, statusOfTheJournal.Answered);
    EXPECT_EQ(status.QuestionCount, statusOfTheJournal.QuestionCount);
    EXPECT_EQ(status.RightAtOnce, statusOfTheJournal.RightAtOnce);
    EXPECT_EQ(status.FocusLosses, statusOfTheJournal.FocusLosses);
    EXPECT_EQ(status.FocusLostSeconds, statusOfTheJournal.FocusLostSeconds);
    EXPECT_EQ(status.QuestionCount, 3);
    EXPECT_EQ(status.RightAtOnce, ending == Ending::BrokenOffInTheTestWindow ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunValue,
                         testing::Combine(testing::Values(OfficeCalls::AtOnce, OfficeCalls::ThroughTheWorker),
                                          testing::Values(Ending::BrokenOffInTheTestWindow,
                                                          Ending::CompletedAfterTheQualitativeQuestion)));

} // namespace

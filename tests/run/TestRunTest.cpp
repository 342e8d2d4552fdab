// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimer>

#include "report/RunStatus.h"
#include "report/RunStatusWriter.h"
#include "report/ScoreCheck.h"
#include "run/TestRun.h"
#include "tests/support/BlockedWriter.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowlessRun.h"

namespace {

constexpr int32_t Right = 0;
constexpr int32_t Wrong = 1;

// The run's signals as a window would take them, counted.
struct ObservedRun : WindowlessRun
{
    int timeLimitsReached = 0;
    int timeUpsTold = 0;
    int ended = 0;
    int nextLearners = 0;
    std::vector<bool> clockRunning;
    // How many reports were written and opened when the time-up was told.
    qsizetype reportsAtTheTimeUp = -1;
    qsizetype openedAtTheTimeUp = -1;

    explicit ObservedRun(OfficeCalls calls, int questions, int qualitativeItems = 0)
        : WindowlessRun(RecordedTestDocument(questions, qualitativeItems), calls)
    {
        QObject::connect(run.get(), &TTestRun::TimeLimitReached, [this] { ++timeLimitsReached; });
        QObject::connect(run.get(), &TTestRun::TimeUpToTell, [this] {
            ++timeUpsTold;
            reportsAtTheTimeUp = reports().size();
            openedAtTheTimeUp = openedReports.size();
        });
        QObject::connect(run.get(), &TTestRun::Ended, [this] { ++ended; });
        QObject::connect(run.get(), &TTestRun::NextLearner, [this] { ++nextLearners; });
        QObject::connect(run.get(), &TTestRun::ClockRunningChanged,
                         [this](bool running) { clockRunning.push_back(running); });
    }

    QJsonObject recordOf(const QString& reportName) const
    {
        QFile record(directory.path() + "/" +
                     QString(reportName).replace(QRegularExpression("\\.htm$"), ".json"));
        EXPECT_TRUE(record.open(QIODevice::ReadOnly)) << record.fileName().toStdString();
        return QJsonDocument::fromJson(record.readAll()).object();
    }
};

// Every case runs twice: with the office called at once, and through the document server's thread as
// the program calls it; the outcomes are the same.
struct TestRun : testing::TestWithParam<OfficeCalls>
{
};

TEST_P(TestRun, ARetryCrossesTheItemOutAndAPickOfItOnlyClearsTheSelection)
{
    ObservedRun observed(GetParam(), 3);
    observed.begin();
    int asked = 0;
    const int wrong = observed.positionOf(Wrong);
    EXPECT_EQ(observed.run->Pick(wrong, [&] { return ++asked, true; }).Outcome,
              TTestRun::TPickOutcome::Retrying);
    EXPECT_EQ(observed.attemptState(), asRetryingNow);
    EXPECT_EQ(observed.run->Pick(wrong, [&] { return ++asked, true; }).Outcome,
              TTestRun::TPickOutcome::CrossedOut);
    EXPECT_EQ(asked, 1) << "a crossed-out item asks nothing";
    EXPECT_EQ(observed.run->ProgressText(), QString::fromUtf8("0 из 3"));
    EXPECT_EQ(observed.pick(Right).Outcome, TTestRun::TPickOutcome::Counted);
    EXPECT_TRUE(observed.run->NextOffered());
    EXPECT_FALSE(observed.run->PickAwaited());
    observed.next();
    EXPECT_NE(observed.run->Pick(wrong, [] { return true; }).Outcome, TTestRun::TPickOutcome::CrossedOut)
        << "the next question's list is whole again";
}

TEST_P(TestRun, ACorrectAnswerPageThatCannotBeBuiltLeavesThePickUncounted)
{
    ObservedRun observed(GetParam(), 3);
    observed.begin();
    observed.office.failOn("DocumentsOpenOld");
    int counted = 0;
    int notCounted = 0;
    QObject::connect(observed.run.get(), &TTestRun::PickCounted, [&] { ++counted; });
    QObject::connect(observed.run.get(), &TTestRun::PickNotCounted, [&] { ++notCounted; });
    EXPECT_EQ(observed.pick(Wrong, false).Outcome, TTestRun::TPickOutcome::AnswerComing);
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(notCounted, 1);
    EXPECT_EQ(observed.failuresTold, QStringList{"injected failure"});
    EXPECT_EQ(observed.attemptState(), asNotWrongYet);
    EXPECT_EQ(observed.run->CalcText(), QString::fromUtf8("2,00 ="));
    EXPECT_TRUE(observed.run->PickAwaited());
}

// The limit ends the run as broken off at the limit: the clicks no longer count, the report is written
// before the learner is told, opened after, and the next learner signs in.
TEST_P(TestRun, TheTimeLimitStopsTheRunAndEndsItWithItsReportTheBoxAndTheNextSignIn)
{
    ObservedRun observed(GetParam(), 3);
    observed.state.Test.TimeLimitMinutes = 1;
    observed.begin();
    observed.pick(Right);
    observed.now = observed.now.addSecs(30);
    observed.run->Tick();
    EXPECT_FALSE(observed.run->Stopped());
    EXPECT_EQ(observed.run->ElapsedTimeText(), "0:00:30");

    observed.now = observed.now.addSecs(31);
    observed.run->Tick();
    EXPECT_TRUE(observed.run->Stopped());
    EXPECT_EQ(observed.timeLimitsReached, 1);
    EXPECT_FALSE(observed.run->ClockRunning());
    observed.next();
    EXPECT_EQ(observed.pick(Wrong).Outcome, TTestRun::TPickOutcome::Ignored);

    observed.now = observed.now.addSecs(50); // the boxes open at the limit took their time to close
    observed.run->EndAtTimeLimit();
    observed.settle();
    EXPECT_EQ(observed.timeUpsTold, 1);
    EXPECT_EQ(observed.reportsAtTheTimeUp, 1) << "written before the box";
    EXPECT_EQ(observed.openedAtTheTimeUp, 0) << "opened after it";
    ASSERT_EQ(observed.openedReports.size(), 1);
    EXPECT_EQ(observed.ended, 1);
    EXPECT_EQ(observed.nextLearners, 1);
    EXPECT_EQ(observed.waysOn, 0);
    EXPECT_EQ(observed.office.openDocumentCount(), 0);
    const QJsonObject record = observed.recordOf(observed.reports().value(0));
    EXPECT_EQ(record["ending"].toString(), "time_up");
    EXPECT_EQ(record["time_spent_seconds"].toInt(), 60) << "the limit, not the time the boxes stood open";
    EXPECT_EQ(record["test"].toObject()["name"].toString(), "physics");

    observed.run->EndAtTimeLimit();
    EXPECT_EQ(observed.reports().size(), 1) << "a run ends once";
}

TEST_P(TestRun, ARunBrokenOffGivesTheWayOnAndIsReportedWithTheScoreSoFar)
{
    ObservedRun observed(GetParam(), 3);
    observed.begin();
    observed.pick(Right);
    observed.run->BreakOff();
    observed.settle();
    EXPECT_EQ(observed.waysOn, 1);
    EXPECT_FALSE(observed.run->ClockRunning());
    EXPECT_FALSE(observed.run->InProgress());
    EXPECT_EQ(observed.nextLearners, 0);
    ASSERT_EQ(observed.openedReports.size(), 1);
    const QJsonObject record = observed.recordOf(observed.reports().value(0));
    EXPECT_EQ(record["ending"].toString(), "broken_off");
    EXPECT_EQ(record["score_text"].toString(), "3,00");
}

// A question counts as asked once its page is shown: the journal says so as soon as it is on screen, and a
// run broken off there records the two it never reached as not shown, and its report lists them apart.
TEST_P(TestRun, ARunBrokenOffKeepsTheQuestionsItNeverShowed)
{
    ObservedRun observed(GetParam(), 4);
    ASSERT_TRUE(QDir().mkpath(observed.directory.path() + "/journals"));
    observed.journal = TRunJournal(observed.directory.path() + "/journals");
    observed.journal.WriteOn(observed.journalWriter);
    const auto notShownInTheJournal = [&] {
        observed.journal.WaitUntilWritten();
        QFile file(observed.journal.Path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString why;
        const std::optional<TRunJournalEntry> entry = RunJournalFromJson(file.readAll(), &why);
        EXPECT_TRUE(entry) << why.toStdString();
        return entry ? entry->Record.NotShown : std::vector<int32_t>{};
    };
    observed.begin();
    EXPECT_EQ(notShownInTheJournal(), (std::vector<int32_t>{2, 3, 4}));
    observed.pick(Right);
    observed.next();
    EXPECT_EQ(notShownInTheJournal(), (std::vector<int32_t>{3, 4})) << "question 2 is on screen, unanswered";
    observed.run->BreakOff();
    observed.settle();

    ASSERT_EQ(observed.reports().size(), 1);
    const QJsonObject record = observed.recordOf(observed.reports().value(0));
    EXPECT_EQ(record["not_shown"].toArray(), (QJsonArray{3, 4}));
    EXPECT_EQ(record["not_right_at_once"].toArray(), (QJsonArray{2, 3, 4}));
    const QString report =
        testsupport::readCp1251(observed.directory.path() + "/" + observed.reports().value(0));
    EXPECT_TRUE(report.contains(QString::fromUtf8("Тестирование прервано"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("первого раза: 2 </p>")));
    EXPECT_TRUE(report.contains(QString::fromUtf8("Вопросы, не показанные слушателю: 3, 4</p>")));
}

TEST_P(TestRun, EveryQuestionAnsweredIsReportedAndTheNextLearnerSignsIn)
{
    ObservedRun observed(GetParam(), 2);
    observed.begin();
    observed.pick(Right);
    observed.next();
    observed.pick(Right);
    observed.next();
    EXPECT_EQ(observed.nextLearners, 1);
    EXPECT_EQ(observed.waysOn, 0);
    ASSERT_EQ(observed.openedReports.size(), 1);
    EXPECT_EQ(observed.recordOf(observed.reports().value(0))["ending"].toString(), "completed");
    EXPECT_FALSE(observed.journal.IsKept() && QFile::exists(observed.journal.Path()));
}

TEST_P(TestRun, TheQualitativeAnswerAsTypedGoesIntoTheReportAndItsAcceptanceStopsTheClock)
{
    ObservedRun observed(GetParam(), 1, 1);
    observed.begin();
    observed.pick(Right);
    observed.next();
    EXPECT_TRUE(observed.run->AnsweringQualitativeQuestion());
    EXPECT_TRUE(observed.run->ClockRunning());
    observed.run->SetQualitativeAnswer("Поток\r\nзарядов");
    observed.run->AcceptQualitativeAnswer();
    observed.settle();
    EXPECT_FALSE(observed.run->ClockRunning());
    EXPECT_TRUE(observed.run->QualitativeAnswerAccepted());
    EXPECT_TRUE(observed.office.lastSavedContent().contains("Ответ1"));
    observed.run->Complete();
    observed.settle();
    const QJsonObject record = observed.recordOf(observed.reports().value(0));
    EXPECT_EQ(record["qualitative"].toObject()["answer"].toString(), "Поток\r\nзарядов");
    EXPECT_EQ(observed.nextLearners, 1);
}

// At a logout or shutdown a run under way stops, is reported as broken off but not opened (nobody is
// there to read it), and the program ends; nobody signs in after it.
TEST_P(TestRun, ARunEndedWithTheProgramIsReportedNotOpenedAndTheProgramEnds)
{
    ObservedRun observed(GetParam(), 3);
    observed.begin();
    observed.run->BeginEndingWithTheProgram();
    EXPECT_TRUE(observed.run->Stopped());
    EXPECT_EQ(observed.pick(Right).Outcome, TTestRun::TPickOutcome::Ignored);
    observed.run->EndWithTheProgram();
    observed.settle();
    EXPECT_EQ(observed.reports().size(), 1);
    EXPECT_TRUE(observed.openedReports.isEmpty());
    EXPECT_EQ(observed.ended, 1);
    EXPECT_EQ(observed.programEnds, 1);
    EXPECT_TRUE(observed.run->EndingWithTheProgram());
}

TEST_P(TestRun, WithoutARunTheProgramEndsWithoutAReport)
{
    ObservedRun observed(GetParam(), 3);
    observed.run->BeginEndingWithTheProgram();
    EXPECT_FALSE(observed.run->Stopped());
    observed.run->EndWithTheProgram();
    EXPECT_TRUE(observed.reports().isEmpty());
    EXPECT_EQ(observed.programEnds, 1);
}

// A test of six questions whose first is always asked and whose other five are a pool of which each run
// draws two: the run asks exactly those three, in the test's order, at a third of the 3 points each, and
// its record and report name them by their numbers in the test.
TEST_P(TestRun, ASeededRunAsksExactlyTheQuestionsDrawnAtTheirShareOfThePoints)
{
    ObservedRun observed(GetParam(), 6);
    observed.state.Test.Pools = {TQuestionPool{0, 1, 5, 2}};
    TTest expected = observed.state.Test;
    TRandomGenerator same(20240301);
    DrawQuestionsOfRun(expected, [&](int32_t n) { return same.Random(n); });
    std::vector<int32_t> drawn;
    for (size_t q = 0; q < expected.Questions.size(); ++q)
        if (expected.Questions[q].Asked)
            drawn.push_back(static_cast<int32_t>(q));
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn.front(), 0) << "the question before the pool is always asked";

    observed.begin();
    EXPECT_EQ(observed.run->QuestionCount(), 3);
    EXPECT_EQ(observed.run->ProgressText(), QString::fromUtf8("0 из 3"));
    EXPECT_FLOAT_EQ(observed.state.QuestionCost, 1.0f);
    std::vector<int32_t> shown{observed.state.CurrentQuestion};
    observed.pick(Wrong, false);
    observed.next();
    for (int i = 0; i < 3; ++i) {
        shown.push_back(observed.state.CurrentQuestion);
        observed.pick(Right);
        observed.next();
    }
    // The answer shown brings the first question back after the other two.
    EXPECT_EQ(shown, (std::vector<int32_t>{drawn[0], drawn[1], drawn[2], drawn[0]}));
    ASSERT_EQ(observed.openedReports.size(), 1);
    const QJsonObject record = observed.recordOf(observed.reports().value(0));
    EXPECT_EQ(record["question_numbers"].toArray(), (QJsonArray{drawn[0] + 1, drawn[1] + 1, drawn[2] + 1}));
    EXPECT_EQ(record["questions_in_test"].toInt(), 6);
    EXPECT_EQ(record["not_right_at_once"].toArray(), QJsonArray{1});
    EXPECT_EQ(record["questions"].toArray().size(), 3);
    // Wrong without a retry shows the answer for nothing; the two others right at once, the first right
    // when it comes back for half its cost: 2 + 1 + 1 + 0.5.
    EXPECT_EQ(record["score_text"].toString(), QString::fromUtf8("4,50"));

    // The next learner of the same program draws anew, from where the generator stands.
    observed.begin(QString::fromUtf8("Петров П.П."));
    EXPECT_EQ(AskedQuestionCount(observed.state.Test), 3);
    EXPECT_EQ(observed.state.Test.Questions[0].Asked, 1);
}

// The next page is built in the learner's reading time; dropped, it gives its draws back.
TEST_P(TestRun, APageBuiltAheadThatNobodySeesLeavesNoTraceInTheDraws)
{
    ObservedRun observed(GetParam(), 3);
    observed.begin();
    // The pick draws nothing; the page built after it does.
    TRandomGenerator before = observed.random;
    observed.pick(Right);
    QCoreApplication::processEvents();
    observed.settle();
    ASSERT_EQ(observed.run->PreparedPageKind(), TPageKind::Question);
    observed.run->DropPreparedPage();
    EXPECT_FALSE(observed.run->PreparedPageKind().has_value());
    EXPECT_EQ(observed.random.Random(1000000), before.Random(1000000));
}

// Neither the reports folder nor the private folder takes the first learner's report: the box says the
// run is kept, and its journal keeps it while the next learner takes the test in the same program; once a
// folder takes the next report, the first one goes there too, as the run ended.
TEST_P(TestRun, ARunWhoseReportReachesNoFolderIsKeptAndDeliveredWithTheNextReport)
{
    ObservedRun observed(GetParam(), 1);
    const QString home = observed.directory.path();
    ASSERT_TRUE(QDir().mkpath(home + "/journals"));
    observed.journal = TRunJournal(home + "/journals");
    observed.journal.WriteOn(observed.journalWriter);
    QFile plain(home + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Below a regular file no folder can be made, even by root.
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + "/plain"));
    observed.reportsFolder = home + "/plain/Отчеты";
    observed.begin("Первый П.П.");
    observed.pick(Right);
    observed.next();
    ASSERT_EQ(observed.failuresTold.size(), 1) << "the report was written";
    EXPECT_TRUE(observed.failuresTold[0].contains("Результаты тестирования сохранены"))
        << observed.failuresTold[0].toStdString();
    EXPECT_EQ(observed.waysOn, 1);
    EXPECT_EQ(observed.nextLearners, 0);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + "/cache"));
    observed.reportsFolder = home + "/Отчеты";
    observed.begin("Второй В.В.");
    observed.pick(Right);
    observed.next();
    qputenv("XDG_CACHE_HOME", savedCache);

    const QDir reports(home + "/Отчеты");
    EXPECT_EQ(reports.entryList({"Отчет_*.htm"}, QDir::Files, QDir::Name),
              (QStringList{"Отчет_Второй В.В.htm", "Отчет_Первый П.П.htm"}));
    QFile first(reports.filePath("Отчет_Первый П.П.json"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(first.readAll()).object()["ending"].toString(), "completed");
    EXPECT_EQ(QDir(home + "/journals").entryList(QDir::Files), QStringList{});
}

// The status of the run for the teacher's view: written at the sign-in, replaced after each pick and
// each leaving of the window, and gone with the report; the record and the report tell the leavings too.
TEST_P(TestRun, ARunKeepsItsStatusUntilItsReportAndCountsTheLeavingOfItsWindow)
{
    ObservedRun observed(GetParam(), 3);
    const QString folder = observed.directory.path() + "/Отчеты";
    ASSERT_TRUE(QDir().mkpath(folder));
    observed.reportsFolder = folder;
    auto writer = std::make_shared<TRunStatusWriter>(folder);
    observed.run->StatusWriter = writer;
    observed.state.Test.TimeLimitMinutes = 20;
    const auto status = [&]() -> std::optional<TRunStatus> {
        writer->WaitUntilIdle();
        QFile file(writer->Path());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return RunStatusFromJson(file.readAll(), nullptr);
    };

    observed.run->WindowLeft();
    observed.begin("Иванов И.И.", "101");
    std::optional<TRunStatus> shown = status();
    ASSERT_TRUE(shown);
    EXPECT_EQ(QFileInfo(writer->Path()).absolutePath(), folder + "/Идет");
    EXPECT_EQ(shown->LearnerName, "Иванов И.И.");
    EXPECT_EQ(shown->GroupNumber, "101");
    EXPECT_EQ(shown->TestName, "physics");
    EXPECT_EQ(shown->Answered, 0);
    EXPECT_EQ(shown->QuestionShown, 1) << "the first question is on screen";
    EXPECT_EQ(shown->QuestionCount, 3);
    EXPECT_EQ(shown->Started, observed.now);
    EXPECT_EQ(shown->TimeLimitEnds, observed.now.addSecs(20 * 60));
    EXPECT_EQ(shown->FocusLosses, 0) << "a leaving before the sign-in is not the run's";

    observed.now = observed.now.addSecs(40);
    observed.pick(Right);
    shown = status();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Answered, 1);
    EXPECT_EQ(shown->RightAtOnce, 1);
    EXPECT_EQ(shown->LastAction, observed.now);

    observed.run->WindowLeft();
    shown = status();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->FocusLosses, 1) << "the teacher sees the leaving at once";
    observed.now = observed.now.addSecs(50);
    observed.run->WindowLeft();
    observed.now = observed.now.addSecs(22);
    observed.run->WindowReturned();
    observed.run->WindowReturned();
    shown = status();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->FocusLosses, 1);
    EXPECT_EQ(shown->FocusLostSeconds, 72);

    observed.next();
    shown = status();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->QuestionShown, 2) << "said once the page is on screen, before any pick";
    observed.pick(Wrong, true);
    observed.pick(Right);
    shown = status();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Answered, 2);
    EXPECT_EQ(shown->QuestionShown, 2);
    EXPECT_EQ(shown->RightAtOnce, 1);
    EXPECT_FALSE(shown->AtQualitativeQuestion);
    const QString path = writer->Path();
    observed.next();
    observed.pick(Right);
    observed.next();
    writer->WaitUntilIdle();
    EXPECT_FALSE(QFileInfo::exists(path)) << "the report is written: the status goes";
    EXPECT_EQ(QDir(folder + "/Идет").entryList(QDir::Files | QDir::Hidden), QStringList{});

    const QStringList reports = QDir(folder).entryList({"Отчет_*.htm"}, QDir::Files);
    ASSERT_EQ(reports.size(), 1);
    QFile record(folder + "/" + QString(reports[0]).replace(".htm", ".json"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QJsonObject recorded = QJsonDocument::fromJson(record.readAll()).object();
    EXPECT_EQ(recorded["focus_losses"].toInt(), 1);
    EXPECT_EQ(recorded["focus_lost_seconds"].toInt(), 72);
    EXPECT_TRUE(testsupport::readCp1251(folder + "/" + reports[0])
                    .contains("Переключался на другие окна: 1 раз, всего 0:01:12"));
}

// The room follows the question on screen: a question whose answer was shown comes back under its own
// place, and the qualitative question is said as such.
TEST_P(TestRun, ItsStatusSaysWhichQuestionIsOnScreen)
{
    ObservedRun observed(GetParam(), 2, 1);
    const QString folder = observed.directory.path() + "/Отчеты";
    ASSERT_TRUE(QDir().mkpath(folder));
    observed.reportsFolder = folder;
    auto writer = std::make_shared<TRunStatusWriter>(folder);
    observed.run->StatusWriter = writer;
    const auto status = [&] {
        writer->WaitUntilIdle();
        QFile file(writer->Path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return RunStatusFromJson(file.readAll(), nullptr).value_or(TRunStatus{});
    };
    const auto at = [](const TRunStatus& shown) {
        return QStringLiteral("%1%2")
            .arg(shown.QuestionShown.value_or(-1))
            .arg(shown.AtQualitativeQuestion ? "+" : "");
    };

    observed.begin();
    EXPECT_EQ(at(status()), "1");
    // Wrong, no retry: the answer is shown, and the question comes back after the second.
    observed.pick(Wrong, false);
    observed.next();
    EXPECT_EQ(at(status()), "2");
    observed.pick(Right);
    observed.next();
    EXPECT_EQ(at(status()), "1") << "the first question again";
    observed.pick(Right);
    observed.next();
    EXPECT_TRUE(observed.run->AnsweringQualitativeQuestion());
    EXPECT_EQ(at(status()), "0+");
}

// A run broken off has its status removed as well; a leaving under way when the run ends counts up to
// the end.
TEST_P(TestRun, ARunBrokenOffAwayFromItsWindowCountsTheLeavingUpToItsEnd)
{
    ObservedRun observed(GetParam(), 3);
    const QString folder = observed.directory.path() + "/Отчеты";
    ASSERT_TRUE(QDir().mkpath(folder));
    observed.reportsFolder = folder;
    auto writer = std::make_shared<TRunStatusWriter>(folder);
    observed.run->StatusWriter = writer;
    observed.begin();
    observed.run->WindowLeft();
    observed.now = observed.now.addSecs(5);
    observed.run->BreakOff();
    observed.settle();
    writer->WaitUntilIdle();
    EXPECT_EQ(QDir(folder + "/Идет").entryList(QDir::Files | QDir::Hidden), QStringList{});
    QFile record(folder + "/" + QDir(folder).entryList({"*.json"}, QDir::Files).value(0));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(record.readAll()).object();
    EXPECT_EQ(written["focus_losses"].toInt(), 1);
    EXPECT_EQ(written["focus_lost_seconds"].toInt(), 5);
}

// What the office was asked in a whole run with retries, answers shown and a qualitative question, driven
// with every deferred piece of work run between the learner's actions, and the pages the learner saw.
struct WholeRunSeen
{
    QStringList calls;
    QStringList pages;
};

WholeRunSeen driveWholeRun(OfficeCalls calls)
{
    ObservedRun observed(calls, 5, 2);
    const auto settle = [&] {
        QCoreApplication::processEvents();
        observed.settle();
        QCoreApplication::processEvents();
        observed.settle();
    };
    WholeRunSeen seen;
    const auto see = [&](const QString& what) {
        QStringList order;
        for (int32_t variant : observed.state.VariantOrder)
            order << QString::number(variant);
        seen.pages << what + " " + QString::number(observed.state.CurrentQuestion) + ": " + order.join(",");
    };
    observed.begin();
    settle();
    see("question");
    const std::vector<std::pair<int32_t, bool>> picks = {{Wrong, true},  {Right, false}, {Wrong, false},
                                                         {Right, false}, {Right, false}, {Right, false},
                                                         {Right, false}, {Right, false}};
    for (const auto& [variant, retry] : picks) {
        if (observed.run->AllAnswered())
            break;
        observed.pick(variant, retry);
        settle();
        if (!observed.run->NextOffered())
            continue;
        observed.next();
        settle();
        see(observed.run->AnsweringQualitativeQuestion() ? "qualitative" : "question");
    }
    if (observed.run->AnsweringQualitativeQuestion()) {
        observed.run->AcceptQualitativeAnswer();
        settle();
        observed.run->Complete();
        settle();
    }
    EXPECT_EQ(observed.reports().size(), 1);
    for (const QString& call : observed.office.calls())
        seen.calls << QString(call).replace(observed.directory.path(), "<run>");
    return seen;
}

// The same seed gives the same pages in the same order, and the office the same calls, whether it is
// called at once or through its thread.
TEST(TestRunThroughTheWorker, ASeededRunShowsTheSamePagesAndAsksTheOfficeTheSameAsAtOnce)
{
    const WholeRunSeen atOnce = driveWholeRun(OfficeCalls::AtOnce);
    const WholeRunSeen throughTheWorker = driveWholeRun(OfficeCalls::ThroughTheWorker);
    EXPECT_GE(atOnce.pages.size(), 5);
    EXPECT_EQ(throughTheWorker.pages, atOnce.pages);
    EXPECT_EQ(throughTheWorker.calls, atOnce.calls);
}

// While the office builds the page that "Далее" waits for, the run's thread goes on: its timers fire, a
// second "Далее" and a pick are ignored and ask the office nothing, and the page shows once the office
// is done.
TEST(TestRunThroughTheWorker, WhileThePageIsBuiltTheThreadGoesOnAndSecondClicksAreIgnored)
{
    ObservedRun observed(OfficeCalls::ThroughTheWorker, 3);
    observed.begin();
    std::vector<bool> waiting;
    int shown = 0;
    QObject::connect(observed.run.get(), &TTestRun::WaitingForOfficeChanged,
                     [&](bool now) { waiting.push_back(now); });
    QObject::connect(observed.run.get(), &TTestRun::QuestionShown, [&] { ++shown; });
    observed.office.blockOn("DocumentsOpenOld");
    EXPECT_EQ(observed.run->Pick(observed.positionOf(Right), [] { return false; }).Outcome,
              TTestRun::TPickOutcome::Counted);
    QCoreApplication::processEvents(); // the next page is asked for in the reading time
    ASSERT_TRUE(observed.office.waitUntilBlocked());
    observed.run->NextTaken();
    observed.run->ShowNextQuestion();
    EXPECT_TRUE(observed.run->WaitingForOffice());
    EXPECT_EQ(waiting, std::vector<bool>{true});

    int beats = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++beats; });
    heartbeat.start(5);
    EXPECT_TRUE(testsupport::waitUntil([&] { return beats >= 20; },
                                       "the window's own timer while the office is held"));
    EXPECT_GE(beats, 20);
    observed.run->ShowNextQuestion();
    EXPECT_EQ(observed.run->Pick(0, [] { return false; }).Outcome, TTestRun::TPickOutcome::Ignored);
    EXPECT_EQ(observed.worker->Pending(), 1) << "nothing more asked of the office";
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(observed.state.CurrentQuestion, 0);

    observed.office.release();
    observed.settle();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(observed.state.CurrentQuestion, 1);
    EXPECT_TRUE(observed.run->PickAwaited());
    EXPECT_EQ(waiting, (std::vector<bool>{true, false}));
    EXPECT_EQ(observed.office.callsNamed({"DocumentsOpenOld"}).size(), 2u) << "the page built ahead, shown";
}

// The time limit ends a run whose page the office is still building: the page is not shown when it
// comes, and the documents are closed after it, in the order asked.
TEST(TestRunThroughTheWorker, ARunEndedWhileItsPageIsBuiltDropsThePageAndClosesAfterIt)
{
    ObservedRun observed(OfficeCalls::ThroughTheWorker, 3);
    observed.state.Test.TimeLimitMinutes = 1;
    observed.begin();
    int shown = 0;
    QObject::connect(observed.run.get(), &TTestRun::QuestionShown, [&] { ++shown; });
    observed.pick(Right);
    observed.office.clearCalls();
    observed.office.blockOn("ActiveDocumentSaveAs");
    observed.run->DropPreparedPage();
    observed.run->NextTaken();
    observed.run->ShowNextQuestion();
    ASSERT_TRUE(observed.office.waitUntilBlocked());
    observed.now = observed.now.addSecs(61);
    observed.run->Tick();
    observed.run->EndAtTimeLimit();
    observed.journal.WaitUntilWritten();
    EXPECT_EQ(observed.reports().size(), 1) << "written without waiting for the office";
    EXPECT_FALSE(observed.run->WaitingForOffice());
    observed.office.release();
    observed.settle();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(observed.office.openDocumentCount(), 0);
    const QStringList calls = observed.office.callsNamed({"ActiveDocumentSaveAs", "ActiveDocumentClose"});
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_TRUE(calls.first().startsWith("ActiveDocumentSaveAs")) << calls.join(" | ").toStdString();
}

// A report whose folder does not answer (the writer held up as a hanging share holds it) leaves the
// window's thread running its timers; no second ending begins meanwhile, the journal keeps the run, and the
// run goes on to the next learner once the report is there.
TEST(TestRunThroughTheWorker, AReportHeldUpByItsFolderLeavesTheWindowRunningAndEndsTheRunOnce)
{
    ObservedRun observed(OfficeCalls::ThroughTheWorker, 1);
    ASSERT_TRUE(QDir().mkpath(observed.directory.path() + "/journals"));
    observed.journal = TRunJournal(observed.directory.path() + "/journals");
    observed.journal.WriteOn(observed.journalWriter);
    std::vector<bool> delivering;
    QObject::connect(observed.run.get(), &TTestRun::DeliveringReportChanged,
                     [&](bool now) { delivering.push_back(now); });
    observed.begin();
    observed.pick(Right);
    const QString journal = observed.journal.Path();
    ASSERT_TRUE(QFile::exists(journal));

    auto blocked = std::make_unique<BlockedWriter>(*observed.journalWriter);
    observed.run->NextTaken();
    observed.run->Complete();
    int ticks = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
    heartbeat.start(1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ticks >= 20; },
                                       "the window's own timer while the writer is held"));
    EXPECT_GE(ticks, 20) << "the window's timers stood still";
    EXPECT_TRUE(observed.run->DeliveringReport());
    EXPECT_EQ(delivering, std::vector<bool>{true});
    observed.run->Complete();
    observed.run->BreakOff();
    EXPECT_EQ(observed.waysOn, 0) << "a second ending";
    EXPECT_TRUE(observed.reports().isEmpty());
    EXPECT_TRUE(QFile::exists(journal)) << "the run is in its journal until its report is there";
    EXPECT_EQ(observed.nextLearners, 0);

    blocked.reset();
    observed.settle();
    EXPECT_EQ(delivering, (std::vector<bool>{true, false}));
    EXPECT_EQ(observed.reports().size(), 1);
    EXPECT_EQ(observed.openedReports.size(), 1);
    EXPECT_EQ(observed.nextLearners, 1);
    EXPECT_EQ(observed.ended, 1);
    EXPECT_FALSE(QFile::exists(journal));
}

// The intro window is back as soon as a run is broken off: a learner who signs in while its report is
// still on its way begins a run of their own, which ends as any other.
TEST(TestRunThroughTheWorker, ARunBegunWhileTheReportBeforeIsOnItsWayEndsOfItsOwn)
{
    ObservedRun observed(OfficeCalls::ThroughTheWorker, 3);
    observed.begin("Первый П.П.");
    auto blocked = std::make_unique<BlockedWriter>(*observed.journalWriter);
    observed.run->BreakOff();
    EXPECT_EQ(observed.waysOn, 1);
    observed.run->EndPreviousRun();
    observed.run->BeginSignIn();
    observed.state.LearnerName = "Второй В.В.";
    observed.run->Begin();
    EXPECT_TRUE(observed.run->InProgress());
    observed.run->BreakOff();
    EXPECT_EQ(observed.waysOn, 2) << "the second run's end was taken for the first one's";
    blocked.reset();
    observed.settle();
    EXPECT_FALSE(observed.run->DeliveringReport());
    EXPECT_EQ(observed.reports(), (QStringList{"Отчет_Второй В.В.htm", "Отчет_Первый П.П.htm"}));
    EXPECT_EQ(observed.openedReports.size(), 2);
}

// The program ends at once even while the journal's writer is held up: the picks not yet written wait
// behind the hold in order, the journal on disk keeps the run as it stood at its last write, and the report
// is delivered, and the journal removed, once the writer goes on (or at the next start, from the journal).
TEST(TestRunThroughTheWorker, TheProgramEndsWhileTheJournalIsHeldUpAndLosesNothing)
{
    ObservedRun observed(OfficeCalls::ThroughTheWorker, 3);
    ASSERT_TRUE(QDir().mkpath(observed.directory.path() + "/journals"));
    observed.journal = TRunJournal(observed.directory.path() + "/journals");
    observed.journal.WriteOn(observed.journalWriter);
    observed.begin();
    observed.pick(Right);
    const QString journal = observed.journal.Path();
    const auto answeredInTheJournal = [&] {
        QFile file(journal);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString why;
        const std::optional<TRunJournalEntry> entry = RunJournalFromJson(file.readAll(), &why);
        EXPECT_TRUE(entry) << why.toStdString();
        return entry ? entry->Record.Questions : std::vector<TQuestionOutcome>{};
    };
    const std::vector<TQuestionOutcome> atTheHold = answeredInTheJournal();

    auto blocked = std::make_unique<BlockedWriter>(*observed.journalWriter);
    observed.run->NextTaken();
    observed.run->ShowNextQuestion();
    // The office's part; the writer stays held.
    EXPECT_TRUE(testsupport::waitUntil([&] { return observed.run->PickAwaited(); },
                                       "the page, and the pick awaited"));
    ASSERT_TRUE(observed.run->PickAwaited());
    EXPECT_EQ(observed.run->Pick(observed.positionOf(Right), [] { return false; }).Outcome,
              TTestRun::TPickOutcome::Counted);
    observed.run->BeginEndingWithTheProgram();
    observed.run->EndWithTheProgram();
    EXPECT_EQ(observed.programEnds, 1) << "the program ends without waiting for the writer";
    EXPECT_EQ(answeredInTheJournal(), atTheHold);
    EXPECT_TRUE(observed.reports().isEmpty());

    blocked.reset();
    observed.settle();
    ASSERT_EQ(observed.reports().size(), 1);
    const QJsonObject record = observed.recordOf(observed.reports().value(0));
    EXPECT_EQ(record["ending"].toString(), "broken_off");
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_TRUE(observed.openedReports.isEmpty());
}

// The tables check a record's score against its outcomes: every way a learner can answer gives a record
// whose score follows from them, and the same record with its score edited does not. Seven questions, so
// that a question's cost is no exact number: right at once, after the retry, after the answer shown (with
// a wrong pick after the retry before it, or after the answer shown), and one left unanswered after a
// wrong pick when the run is broken off.
TEST_P(TestRun, EveryRecordedScoreFollowsFromItsOutcomesAndAnEditedOneDoesNot)
{
    struct Pick
    {
        int32_t variant;
        bool retry;
    };
    // The retry crosses the first wrong variant out.
    constexpr int32_t OtherWrong = 2;
    // The picks at each visit of a question, by its place in the test; a question shown its answer comes
    // back after the others.
    const std::map<int32_t, std::vector<std::vector<Pick>>> visits = {
        {0, {{{Right, false}}}},
        {1, {{{Wrong, true}, {Right, false}}}},
        {2, {{{Wrong, false}}, {{Wrong, false}}, {{Right, false}}}},
        {3, {{{Wrong, true}, {OtherWrong, false}}, {{Right, false}}}},
        {4, {{{Wrong, false}}, {{Right, false}}}},
        {5, {{{Right, false}}}},
        {6, {{{Wrong, true}, {OtherWrong, false}}, {{Wrong, false}}, {{Wrong, false}}}},
    };
    ObservedRun observed(GetParam(), 7);
    observed.begin();
    std::map<int32_t, size_t> visited;
    for (int step = 0; step < 40 && observed.reports().isEmpty(); ++step) {
        const int32_t question = observed.state.CurrentQuestion;
        const std::vector<std::vector<Pick>>& plan = visits.at(question);
        const size_t visit = visited[question]++;
        ASSERT_LT(visit, plan.size()) << "question " << question << " came back once too often";
        for (const Pick& pick : plan[visit])
            observed.pick(pick.variant, pick.retry);
        // The last question's last planned visit leaves it unanswered: the learner breaks the run off.
        if (question == 6 && visit + 1 == plan.size()) {
            observed.run->BreakOff();
            observed.settle();
            break;
        }
        observed.next();
    }
    ASSERT_EQ(observed.reports().size(), 1);
    QFile file(observed.directory.path() + "/" +
               QString(observed.reports().value(0)).replace(QRegularExpression("\\.htm$"), ".json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString why;
    std::optional<TRunRecord> record = RunRecordFromJson(file.readAll(), &why);
    ASSERT_TRUE(record) << why.toStdString();
    using O = TQuestionOutcome;
    ASSERT_EQ(record->Questions, (std::vector<O>{O::RightAtOnce, O::RightAfterRetry, O::RightAfterAnswerShown,
                                                 O::RightAfterAnswerShown, O::RightAfterAnswerShown,
                                                 O::RightAtOnce, O::NotFinished}));
    EXPECT_TRUE(ScoreFollowsFromOutcomes(*record)) << record->Score;
    const double recorded = record->Score;
    for (double edit : {1.0, 0.05, -0.05, 0.01}) {
        SCOPED_TRACE(edit);
        record->Score = recorded + edit;
        EXPECT_FALSE(ScoreFollowsFromOutcomes(*record)) << record->Score;
    }
}

INSTANTIATE_TEST_SUITE_P(OfficeCalls, TestRun,
                         testing::Values(OfficeCalls::AtOnce, OfficeCalls::ThroughTheWorker),
                         [](const testing::TestParamInfo<OfficeCalls>& info) {
                             return info.param == OfficeCalls::AtOnce ? "AtOnce" : "ThroughTheWorker";
                         });

} // namespace

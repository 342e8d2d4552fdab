// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include "app/ErrorTexts.h"
#include "docserver/DocumentServerWorker.h"
#include "report/RunJournal.h"
#include "run/TestRun.h"
#include "system/RandomGenerator.h"
#include "system/RegionalSettings.h"
#include "tests/support/RecordedTestDocument.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

// How the run reaches the office: at once on its own thread, or through the document server's thread as
// the program does.
enum class OfficeCalls
{
    AtOnce,
    ThroughTheWorker,
};

// One learner's run driven without a window, as the windows drive it: against the recording server,
// with a clock of the test's own, in a directory of its own, and with the program's hooks recorded.
struct WindowlessRun
{
    inline static const QString TestFile = "/tests/physics.doc";

    QTemporaryDir directory;
    RecordingWordApplication office;
    // Destroyed after the run and before the office.
    std::shared_ptr<TDocumentServerWorker> worker;
    TRunState state;
    TRandomGenerator random;
    TRegionalSettings regionalSettings{QLocale(QLocale::Russian, QLocale::Russia)};
    // Through the worker, the journal's writes and the report's delivery go to a writer thread too, as in
    // the program.
    std::shared_ptr<TWriterThread> journalWriter;
    TRunJournal journal;
    QDateTime now{QDate(2024, 3, 1), QTime(10, 0, 0)};
    std::function<QDateTime()> clock = [this] { return now; };
    QString reportsFolder;
    std::unique_ptr<TTestRun> run;

    // What the program was asked to do.
    QStringList openedReports;
    QStringList reportProblems;
    QStringList failuresTold;
    int waysOn = 0;
    int programEnds = 0;

    explicit WindowlessRun(const RecordedTestDocument& document, OfficeCalls calls = OfficeCalls::AtOnce)
    {
        // The run's deferred work (pages built ahead) needs an event loop to be run by; tests that want it
        // run one with QCoreApplication::processEvents.
        testsupport::coreApplication();
        state.TempDir = directory.path() + "/";
        state.PagePath = state.tempDir() + "test.htm";
        state.WordApp = &office;
        office.Connect();
        office.addDocument(TestFile, document.words);
        state.TestFileName = TestFile;
        state.Test = document.test;
        state.AdditionalQuestions = document.qualitative;
        random.Seed(20240301);
        run = std::make_unique<TTestRun>(
            TTestRun::TServices{state, random, regionalSettings, journal, clock, reportsFolder});
        run->SetTestName("physics");
        run->Hooks.GiveWayOn = [this] { ++waysOn; };
        run->Hooks.OpenReport = [this](const QString& path) { openedReports << path; };
        run->Hooks.TellReportProblem = [this](const TError& problem) {
            reportProblems << ErrorText(problem);
        };
        run->Hooks.EndProgram = [this] { ++programEnds; };
        run->Hooks.TellFailure = [this](const std::exception& failure) {
            failuresTold << FailureText(failure);
        };
        if (calls == OfficeCalls::ThroughTheWorker) {
            worker = std::make_shared<TDocumentServerWorker>(office);
            run->DocumentServer = worker.get();
            journalWriter = std::make_shared<TWriterThread>("The test's journal");
            journal.WriteOn(journalWriter);
        }
    }

    // Until the office and the journal's writer have done what they were asked and the run has had the
    // answers; at once without the workers. The recording server may be read afterwards.
    void settle()
    {
        if (!worker)
            return;
        QCoreApplication::processEvents();
        const auto done = [this] {
            return !(worker && worker->Pending() > 0) &&
                   !(journal.Writer() && journal.Writer()->Pending() > 0) && !run->DeliveringReport();
        };
        // A test that holds a worker checks what stands meanwhile itself.
        static_cast<void>(testsupport::waitUntil(done, "the workers done", std::chrono::seconds(10)));
        QCoreApplication::processEvents();
    }

    // As the test window begins a run once the learner has signed in.
    void begin(const QString& learner = "Иванов И.И.", const QString& group = "101")
    {
        run->EndPreviousRun();
        run->BeginSignIn();
        state.LearnerName = learner;
        state.GroupNumber = group;
        run->Begin();
        run->ShowNextQuestion();
        settle();
    }

    // The list position (from 0) of the variant `variant` of the question on screen (0 is the right one).
    int positionOf(int32_t variant) const
    {
        const auto found = std::find(state.VariantOrder.begin(), state.VariantOrder.end(), variant);
        return static_cast<int>(found - state.VariantOrder.begin());
    }

    // A pick of variant `variant` (0 is the right one); `retry` answers the retry dialog, should it ask.
    TTestRun::TPickResult pick(int32_t variant, bool retry = false)
    {
        const TTestRun::TPickResult result = run->Pick(positionOf(variant), [retry] { return retry; });
        settle();
        return result;
    }
    uint8_t attemptState() const
    {
        return state.Test.Questions.at(static_cast<size_t>(state.CurrentQuestion)).AttemptState;
    }

    // "Далее": the next question, or the end of the questions.
    void next()
    {
        run->NextTaken();
        if (!run->AllAnswered())
            run->ShowNextQuestion();
        else if (run->HasQualitativeQuestion())
            run->AskQualitativeQuestion();
        else
            run->Complete();
        settle();
    }

    QStringList reports() const
    {
        return QDir(directory.path()).entryList({"Отчет_*.htm"}, QDir::Files, QDir::Name);
    }
};

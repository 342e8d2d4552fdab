// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "docserver/DocumentServerWorker.h"
#include "model/RunState.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportText.h"
#include "report/RunJournal.h"
#include "report/RunRecord.h"
#include "report/RunReport.h"
#include "report/RunStatus.h"
#include "report/RunStatusWriter.h"
#include "run/FocusLossTally.h"
#include "run/QuestionRotation.h"
#include "run/RunClock.h"
#include "run/RunPages.h"
#include "run/Scoring.h"
#include "system/RandomGenerator.h"
#include "system/RegionalSettings.h"

// Said when the time limit ends a run.
inline const QString TimeUpMessage = QString::fromUtf8("Время тестирования истекло");

// One learner's run of the loaded test, from the sign-in to the report, without a window: the run's rules
// and state. The resets, the scoring of each pick by the rule table, the retry and the answer shown, the run
// clock and its time limit, the qualitative question, which page comes when (its pages and their draws are
// TRunPages'), and the run's value as it stands (RunAsItStands), which its journal, status and report are
// made of (the report delivered by report/RunReport). The windows show what it says (its state, and the
// signals below) and pass on what the learner does; what needs a box, the shell or another window goes
// through TRunHooks, which the program wires. So the whole run can be driven, and tested, without a display.
class TTestRun : public QObject
{
    Q_OBJECT

public:
    // What the run uses of the program, which outlives it.
    struct TServices
    {
        TRunState& State;
        TRandomGenerator& Random;
        const TRegionalSettings& RegionalSettings;
        TRunJournal& Journal;
        // The local time that the run clock counts by.
        const std::function<QDateTime()>& Now;
        // Where reports go; empty keeps them in the private directory.
        const QString& ReportsFolder;
    };
    // What only the program can do for the run: boxes, the desktop's opener, the other windows. Each may be
    // left empty, and then does nothing.
    struct TRunHooks
    {
        // No run is on screen and no learner signs in next (a cancelled sign-in, a run broken off, a report
        // that failed): the program gives the user its way on.
        std::function<void()> GiveWayOn;
        // The report of a run that ended, to be opened for the learner.
        std::function<void(const QString& reportPath)> OpenReport;
        // What went wrong on the way to the report that was written all the same.
        std::function<void(const TError& problem)> TellReportProblem;
        // A failure in work the run did on its own (a page built ahead, documents closed at the limit).
        std::function<void(const std::exception& failure)> TellFailure;
        // The program ends once a run ended with it has its report.
        std::function<void()> EndProgram;
    };

    explicit TTestRun(TServices services);

    TRunHooks Hooks;
    // Rebuilds the class table and delivers the outbox off the window thread; without it (window tests)
    // the table is rebuilt at once.
    std::shared_ptr<TClassTableRebuilder> ReportsWorker;
    // Keeps the run's status for the teacher's view of the room; without it (tests, a program without a
    // reports folder) no status is kept.
    std::shared_ptr<TRunStatusWriter> StatusWriter;
    // Runs every call to the office on a thread of its own, State().WordApp then unused; without it
    // (window tests) the calls are made on the run's thread, at once, with the same outcomes. The program
    // body owns it.
    QPointer<TDocumentServerWorker> DocumentServer;

    TRunState& State() { return state_; }
    const TRunState& State() const { return state_; }

    // The test's name, for the window's title and the report: given when the test is loaded.
    void SetTestName(const QString& name);
    QString TestName() const { return testName_; }

    // The lines every report is filled from.
    QStringList ReportTemplate() const { return reportTemplate_; }

    // ---- The sign-in
    // The run before is over: its clock stops, its page built ahead goes, and the learner's clicks count
    // again.
    void EndPreviousRun();
    // The program is ending at a logout, a shutdown or Ctrl+C: nobody is there to sign in.
    bool EndingWithTheProgram() const { return endingWithTheProgram_; }
    // The questions and the learner reset; the office lays the test out and builds the first page while
    // the learner signs in.
    void BeginSignIn();
    // The sign-in was cancelled: nothing of it stays, and the program gives its way on.
    void CancelSignIn();
    // Signed in: the score, the progress and the clock start; the journal is written.
    void Begin();

    // ---- The questions
    // The questions this run asks: all the test's, or those drawn from its pools.
    int32_t QuestionCount() const { return AskedQuestionCount(state_.Test); }
    int32_t AnsweredCount() const;
    bool AllAnswered() const { return AnsweredCount() >= QuestionCount(); }
    QString ProgressText() const { return ::ProgressText(AnsweredCount(), QuestionCount()); }
    // "2,00 =" at the start, then the last step's sum; and the score.
    QString CalcText() const { return calcText_; }
    QString PointsText() const { return pointsText_; }
    // A pick is awaited in the variant list.
    bool PickAwaited() const { return pickAwaited_; }
    // "Далее" of the test window leads on.
    bool NextOffered() const { return nextOffered_; }
    // The next unanswered question after the current one, from its page built ahead, or once the office
    // has built it: the variant list is refilled (VariantsListed), then QuestionShown. A page that cannot
    // be built is told (TellFailure) and leaves the current question as it was (QuestionNotShown), for
    // "Далее" to try again. Ignored while a page the learner waits for is on its way.
    void ShowNextQuestion();
    // A page the learner waits for is on its way from the office (WaitingForOfficeChanged).
    bool WaitingForOffice() const { return waiting_; }
    // What a pick led to, for the window to show.
    enum class TPickOutcome
    {
        Ignored,    // the run has stopped, or the time ran out while the retry dialog asked
        CrossedOut, // the item was crossed out by a retry: only the selection goes
        Retrying,   // "Да" in the retry dialog: the item is crossed out, and the question picked again
        Counted,    // the score, the attempt state and the progress as the rule says
        // The pick counts once the page with the correct answer is at State().PagePath (PickCounted), or
        // not at all when it cannot be built (PickNotCounted, the failure told).
        AnswerComing,
    };
    struct TPickResult
    {
        TPickOutcome Outcome = TPickOutcome::Ignored;
        // The page with the correct answer is at State().PagePath.
        bool AnswerShown = false;
    };
    // The learner picked list position `position` (from 0) of the current question. A first wrong pick
    // asks `askRetry` (the retry dialog: true for "Да"), and the question's correct answer is built while
    // it asks. A counted pick writes the journal and builds the next page in the learner's reading time.
    // Ignored while a page the learner waits for is on its way.
    TPickResult Pick(int position, const std::function<bool()>& askRetry);
    // The learner's answer to the current question, of another kind than SingleAnswer ("Ответить"): right or
    // wrong as a whole, and counted by the same rule as a pick, with the same retry dialog and correct
    // answer's page; "Да" keeps the answer on screen for the learner to change (Retrying), nothing crossed
    // out. Ignored for a SingleAnswer question, and while a page the learner waits for is on its way.
    TPickResult Answer(const TKindAnswer& answer, const std::function<bool()>& askRetry);
    // The answer the learner is giving to the current question, not yet sent: kept in the journal, so that
    // the report of a run killed meanwhile holds it.
    void SetDraftAnswer(const TKindAnswer& answer);
    // What a pick at list position `position` (from 0) of the current question leads to.
    TPickRule RuleOfPick(int position) const;
    // After a page that could not be built: "Далее" tries again.
    void OfferNextAgain() { nextOffered_ = true; }
    // "Далее" pressed: it leads on no more until the next pick.
    void NextTaken() { nextOffered_ = false; }

    // ---- The qualitative question
    bool HasQualitativeQuestion() const { return state_.AdditionalQuestions.Present; }
    // Every question answered right: the qualitative question is drawn and its page built; then
    // QualitativeQuestionShown, or QualitativeQuestionNotShown with the failure told.
    void AskQualitativeQuestion();
    // The answer as the learner types it, lines separated by CR LF.
    void SetQualitativeAnswer(const QString& answer) { qualitativeAnswer_ = answer; }
    QString QualitativeAnswer() const { return qualitativeAnswer_; }
    // The answer accepted: the clock stops and the model answer's page is built (QualitativeAnswerShown;
    // or QualitativeAnswerNotShown with the failure told, and the answer stays accepted).
    void AcceptQualitativeAnswer();
    bool QualitativeAnswerAccepted() const { return qualitative_ == TQualitative::Accepted; }
    // The learner is in the qualitative question's window, answering.
    bool AnsweringQualitativeQuestion() const { return qualitative_ == TQualitative::Asked; }

    // ---- The ends of a run
    // Every question answered (and the qualitative one, if any): the report, then the next sign-in
    // (NextLearner), or the program's way on when the report failed.
    void Complete();
    // A window closed and the stop confirmed: the documents close, the program gives its way on, and the
    // report of the broken-off run is written (a failure thrown).
    void BreakOff();
    // The clock has read the time limit: the clock stops and the learner's clicks no longer count.
    void StopAtTimeLimit();
    // Once the boxes open at the limit have gone: the report, the box that tells it, the next sign-in.
    void EndAtTimeLimit();
    // The program is ending: the clock stops and a run under way stops where it is ...
    void BeginEndingWithTheProgram();
    // ... and once the boxes have gone, it is reported as broken off, not opened, and the program ends.
    void EndWithTheProgram();
    bool Stopped() const { return state_.RunStopped; }
    // From the sign-in that succeeded until the run's report.
    bool InProgress() const { return inProgress_; }

    // ---- The clock
    bool ClockRunning() const { return clockRunning_; }
    // Reads the clock (ClockRead); at the limit the run stops (TimeLimitReached).
    void Tick();
    // The elapsed time as the clock read it last, also while the clock shows the time left.
    QString ElapsedTimeText() const { return elapsedTimeText_; }

    // ---- Leaving the run's window
    // The learner went to another program or window (a box of this program's own is not leaving), and came
    // back: counted while the run goes, and told in its status at once.
    void WindowLeft();
    void WindowReturned();
    const TFocusLossTally& FocusLosses() const { return focusLosses_; }

    // ---- The journal, the status and the report
    // Where the run stands, for the teacher's view of the room: no answer, variant or password in it.
    TRunStatus StatusOfRun() const;
    // Writes the run's journal: what its report would hold if the run ended now; and posts its status. Never
    // fails.
    void WriteJournal();
    // The run as it stands, ended as `end`: the one value its journal, record, report and status are made of.
    TRun RunAsItStands(TRunEnd end) const;
    // The report of the run ended as `end` is being written, with its record and the class table, on the
    // journal's writer (DeliveringReportChanged): no second ending begins meanwhile.
    bool DeliveringReport() const { return reportsOnTheirWay_ > 0; }
    // Hands a written report to the desktop, unless the program is ending.
    void OpenReport(const QString& reportPath);
    // Writes the report, then opens it; a failure is told.
    void GenerateReport(TRunEnd end);

    // ---- Pages built ahead
    // A page built ahead that no click will show: the run ended or starts anew. Its draws are given back.
    void DropPreparedPage();
    // The page built ahead, if any, for tests and the windows' views.
    std::optional<TPageKind> PreparedPageKind() const;

signals:
    // The run has begun: the windows show its start.
    void Begun();
    // The current question's variants were shuffled: the list shows State().VariantOrder's positions.
    void VariantsListed();
    // A page was built ahead into `path`: the view that will show it reads it already.
    void PagePrepared(TPageKind page, const QString& path);
    // The clock was read.
    void ClockRead(const TRunClockReading& reading);
    // The clock starts or stops.
    void ClockRunningChanged(bool running);
    // The clock has read the limit: the boxes open now must close before the run can end.
    void TimeLimitReached();
    // A page could not be saved: told as soon as the office says so.
    void PageSaveFailed(TPageKind page);
    // The next question's page is at State().PagePath, its variants listed.
    void QuestionShown();
    void QuestionNotShown();
    // A pick that waited for the correct answer's page (AnswerComing) has counted, the page shown; or has
    // not.
    void PickCounted();
    void PickNotCounted();
    // The office works on a page that the learner waits for, or has finished.
    void WaitingForOfficeChanged(bool waiting);
    // The time limit has run out: told in the window the learner is in, before the report opens.
    void TimeUpToTell();
    // The qualitative question is about to be asked: its window starts afresh.
    void QualitativeQuestionComing();
    // Its page is at State().PagePath.
    void QualitativeQuestionShown();
    void QualitativeQuestionNotShown();
    // The model answer's page is at State().PagePath.
    void QualitativeAnswerShown();
    // The model answer's page could not be built.
    void QualitativeAnswerNotShown();
    // The run is over and its windows go.
    void Ended();
    // The next learner signs in.
    void NextLearner();
    // The report of a run that has ended is being written, or has been.
    void DeliveringReportChanged(bool delivering);

private:
    enum class TQualitative
    {
        None,
        Asked,
        Accepted,
    };
    void SetClockRunning(bool running);
    void ShowClock(const TRunClockReading& reading);
    // Runs work of the run's own after the current event, its failure told.
    void Later(int delayMs, std::function<void()> work);
    void Tell(const std::exception& failure) const;
    void Tell(const std::exception_ptr& failure) const;
    // Runs `work` on the office, on the document server's thread when there is one; `done` then runs here
    // with the failure, if any. A `done` of a run that has ended meanwhile still runs: it checks.
    void Request(TDocumentServerWorker::TWork work, std::function<void(std::exception_ptr)> done);
    void SetWaiting(bool waiting);
    // The page of `kind` for the learner, who waits meanwhile (WaitingForOffice); `shown` or `notShown` runs
    // here once it is known, while the run it was asked in goes on.
    void ShowPage(TPageKind kind, int32_t question, std::function<void(const TRunPages::TPage& page)> shown,
                  std::function<void(std::exception_ptr failure)> notShown);
    // Closes what the run left open on the office; `onFailure` runs here.
    void CloseDocuments(std::function<void(const std::exception& failure)> onFailure);
    // A first wrong answer asks the retry dialog; "Да" runs `onRetry` and leaves the question to be
    // answered again; else the answer counts, after the correct answer's page where the rule shows it.
    TPickResult CountOrRetry(const TPickRule& rule, const std::function<bool()>& askRetry,
                             const std::function<void()>& onRetry);
    void CountPick(const TPickRule& rule);
    void PreparePageAhead(TPageKind kind, int32_t question);
    void PrepareNextPage();
    void PrepareFirstPage(uint64_t run);
    void PrepareCorrectAnswerPage(uint64_t run, int32_t question);
    bool QualitativeQuestionAsked() const;
    // The run is over; its windows go (Ended) unless they are closing themselves.
    void Finish();
    void End();
    void GiveWayOnUnlessEnding();
    // Writes the report of the run as it stands, ended as `end`, with its record and the class table, then
    // removes the journal (or keeps it, undelivered) and delivers the runs kept before; on the journal's
    // writer when it has one, so that a share that hangs never holds up the window, after the journal's
    // writes handed over before. `done` runs here after the problems are told.
    void DeliverReportThen(TRunEnd end, std::function<void(const TReportDelivery&)> done);
    void SetDeliveringReport(bool delivering);
    // The report of a run that has ended is opened, or its failure told.
    void OpenOrTell(const TReportDelivery& delivery);
    // Ends the run `run` once its report is delivered and, unless the program is ending, asks the next
    // learner in.
    void EndThenNextLearner(uint64_t run, const TReportDelivery& delivery);
    // TestContentDigest of the run's test.
    const QString& TestDigest() const;
    void PostStatus();
    void PostStatus(const TRun& run);

    TRunState& state_;
    const TRegionalSettings& regionalSettings_;
    TRunJournal& journal_;
    // The id of the run begun last, in its journal and its record.
    QString runId_;
    const std::function<QDateTime()>& now_;
    const QString& reportsFolder_;
    QStringList reportTemplate_;

    QString testName_;
    mutable QString testDigest_; // see TestDigest
    QString calcText_;
    QString pointsText_;
    QString elapsedTimeText_;
    QString qualitativeAnswer_;
    std::set<int> crossedOut_;
    bool pickAwaited_ = false;
    bool nextOffered_ = false;
    bool clockRunning_ = false;
    bool inProgress_ = false;
    bool retryAsked_ = false;
    bool waiting_ = false;
    QString qualitativeQuestionText_;
    bool endingWithTheProgram_ = false;
    // The run whose report is on its way: it ends once. A learner who signs in while the report of a run
    // broken off is still on its way begins another.
    std::optional<uint64_t> endedRun_;
    uint64_t begun_ = 0; // counts the runs begun
    int reportsOnTheirWay_ = 0;
    TQualitative qualitative_ = TQualitative::None;
    uint64_t run_ = 0; // counts the runs, sign-ins included
    bool signingIn_ = false;
    TRunPages pages_;
    TFocusLossTally focusLosses_;
    QDateTime lastAction_;
};

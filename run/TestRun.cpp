// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/TestRun.h"

#include <algorithm>
#include <utility>

#include <QSysInfo>
#include <QTimer>

#include "model/KindAnswer.h"
#include "report/QualitativeQuestionText.h"
#include "report/ReportTemplate.h"
#include "report/ReportsFolder.h"
#include "report/ScoreFormat.h"
#include "report/ScoreRules.h"
#include "run/PageBuilder.h"
#include "run/QuestionRotation.h"

namespace {

// How often the first page's building looks whether the office has got the test ready.
constexpr int BackgroundPollMs = 10;

} // namespace

TTestRun::TTestRun(TServices services)
    : state_(services.State), regionalSettings_(services.RegionalSettings), journal_(services.Journal),
      now_(services.Now), reportsFolder_(services.ReportsFolder), reportTemplate_(reportTemplateLines()),
      pages_(services.State, services.Random,
             [this](TDocumentServerWorker::TWork work, std::function<void(std::exception_ptr)> done) {
                 Request(std::move(work), std::move(done));
             })
{
    connect(&pages_, &TRunPages::PagePrepared, this, &TTestRun::PagePrepared);
    connect(&pages_, &TRunPages::PageSaveFailed, this, &TTestRun::PageSaveFailed);
}

void TTestRun::SetTestName(const QString& name)
{
    testName_ = name;
}

void TTestRun::Later(int delayMs, std::function<void()> work)
{
    QTimer::singleShot(delayMs, this, [this, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& failure) {
            Tell(failure);
        }
    });
}

void TTestRun::Tell(const std::exception& failure) const
{
    if (Hooks.TellFailure)
        Hooks.TellFailure(failure);
    else
        qWarning("%s", failure.what());
}

void TTestRun::Tell(const std::exception_ptr& failure) const
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        Tell(error);
    } catch (...) {
        Tell(TFailure(ErrorOf(TErrorKind::Unexpected)));
    }
}

void TTestRun::Request(TDocumentServerWorker::TWork work, std::function<void(std::exception_ptr)> done)
{
    if (DocumentServer) {
        DocumentServer->Post(this, std::move(work), std::move(done));
        return;
    }
    std::exception_ptr failure;
    try {
        if (!state_.WordApp)
            throw DocumentServerError(ErrorOf(TErrorKind::NoDocumentServer));
        work(*state_.WordApp);
    } catch (...) {
        failure = std::current_exception();
    }
    done(failure);
}

void TTestRun::SetWaiting(bool waiting)
{
    if (waiting_ == waiting)
        return;
    waiting_ = waiting;
    emit WaitingForOfficeChanged(waiting);
}

void TTestRun::ShowPage(TPageKind kind, int32_t question, std::function<void(const TRunPages::TPage&)> shown,
                        std::function<void(std::exception_ptr)> notShown)
{
    SetWaiting(true);
    pages_.Show(
        kind, question,
        [this, shown = std::move(shown)](const TRunPages::TPage& page) {
            SetWaiting(false);
            shown(page);
        },
        [this, notShown = std::move(notShown)](std::exception_ptr failure) {
            SetWaiting(false);
            notShown(std::move(failure));
        });
}

void TTestRun::CloseDocuments(std::function<void(const std::exception&)> onFailure)
{
    // Nothing is open on a server that has gone with the program's main window.
    if (!DocumentServer && !state_.WordApp)
        return;
    Request([](TWordApplication& server) { CloseOpenDocuments(server); },
            [onFailure = std::move(onFailure)](const std::exception_ptr& failure) {
                if (!failure)
                    return;
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception& error) {
                    onFailure(error);
                } catch (...) {
                    onFailure(TFailure(ErrorOf(TErrorKind::Unexpected)));
                }
            });
}

void TTestRun::SetClockRunning(bool running)
{
    clockRunning_ = running;
    emit ClockRunningChanged(running);
}

void TTestRun::ShowClock(const TRunClockReading& reading)
{
    elapsedTimeText_ = reading.ElapsedText;
    emit ClockRead(reading);
}

// ---- The sign-in

void TTestRun::EndPreviousRun()
{
    // Its clock must not run out during the sign-in.
    SetClockRunning(false);
    DropPreparedPage();
    state_.RunStopped = false;
}

void TTestRun::BeginSignIn()
{
    for (TQuestion& question : state_.Test.Questions) {
        question.Answered = 0;
        question.AttemptState = asNotWrongYet;
        question.Shown = 0;
        question.LastAnswer = {};
        question.FirstAnswer = {};
    }
    // Before the first page is built ahead, which must be one of the questions drawn.
    DrawQuestionsOfRun(state_.Test, [this](int32_t n) { return pages_.DrawForTheRun(n); });
    state_.LearnerName.clear();
    state_.GroupNumber.clear();
    // The test may have been loaded again since the run before.
    testDigest_.clear();
    const uint64_t run = ++run_;
    pages_.BeginRun();
    signingIn_ = true;
    // The office lays the test out while the box waits for the learner, and builds the first page after.
    Request([](TWordApplication& server) { server.PrepareForPagesInBackground(); },
            [](const std::exception_ptr& failure) {
                if (failure)
                    qWarning("The office did not get the test ready for its pages");
            });
    // Inside the sign-in boxes, while the learner types.
    Later(0, [this, run] { PrepareFirstPage(run); });
}

void TTestRun::CancelSignIn()
{
    signingIn_ = false;
    DropPreparedPage();
    if (Hooks.GiveWayOn)
        Hooks.GiveWayOn();
}

void TTestRun::Begin()
{
    signingIn_ = false;
    inProgress_ = true;
    ++begun_;
    state_.CurrentQuestion = -1;
    state_.Points = static_cast<float>(StartingPoints);
    state_.QuestionCost = QuestionCostFor(QuestionCount());
    // Fixed texts, the same whatever the regional settings say.
    calcText_ = QStringLiteral("2,00 =");
    pointsText_ = QStringLiteral("2,00");
    pickAwaited_ = false;
    nextOffered_ = false;
    retryAsked_ = false;
    qualitative_ = TQualitative::None;
    qualitativeAnswer_.clear();
    state_.StartTime = now_();
    runId_ = NewRunId();
    journal_.BeginRun(runId_);
    focusLosses_.Reset();
    emit Begun();
    ShowClock(
        ReadRunClock(regionalSettings_, state_.StartTime, state_.StartTime, state_.Test.TimeLimitMinutes));
    WriteJournal();
    SetClockRunning(true);
}

// ---- The questions

int32_t TTestRun::AnsweredCount() const
{
    return static_cast<int32_t>(
        std::count_if(state_.Test.Questions.begin(), state_.Test.Questions.end(),
                      [](const TQuestion& question) { return question.Answered != 0; }));
}

void TTestRun::ShowNextQuestion()
{
    if (waiting_)
        return;
    const int32_t next = NextUnansweredQuestion(state_.Test, state_.CurrentQuestion);
    ShowPage(
        TPageKind::Question, next,
        [this](const TRunPages::TPage& page) {
            state_.CurrentQuestion = page.Question;
            state_.Test.Questions.at(static_cast<size_t>(page.Question)).Shown = 1;
            state_.VariantOrder = page.VariantOrder;
            crossedOut_.clear();
            // A run killed from now on still tells that the learner saw this question, and the room shows
            // the question on screen (the journal's write posts the status too).
            WriteJournal();
            emit VariantsListed();
            pickAwaited_ = true;
            emit QuestionShown();
        },
        [this](const std::exception_ptr& failure) {
            // "Далее" then tries the same question again instead of passing it over.
            emit QuestionNotShown();
            Tell(failure);
        });
}

TPickRule TTestRun::RuleOfPick(int position) const
{
    const TQuestion& question = state_.Test.Questions.at(static_cast<size_t>(state_.CurrentQuestion));
    const bool right = state_.VariantOrder.at(static_cast<size_t>(position)) == 0;
    return PickRule(question.AttemptState, right);
}

TTestRun::TPickResult TTestRun::Pick(int position, const std::function<bool()>& askRetry)
{
    if (position < 0 || state_.RunStopped || waiting_)
        return {};
    if (crossedOut_.count(position) > 0)
        return {TPickOutcome::CrossedOut};
    return CountOrRetry(RuleOfPick(position), askRetry, [this, position] { crossedOut_.insert(position); });
}

TTestRun::TPickResult TTestRun::Answer(const TKindAnswer& answer, const std::function<bool()>& askRetry)
{
    if (state_.RunStopped || waiting_ || state_.CurrentQuestion < 0)
        return {};
    TQuestion& question = state_.Test.Questions.at(static_cast<size_t>(state_.CurrentQuestion));
    if (question.Kind == TQuestionKind::SingleAnswer)
        return {};
    question.LastAnswer = answer;
    if (question.AttemptState == asNotWrongYet)
        question.FirstAnswer = answer;
    const bool right = KindAnswerIsRight(question, answer, regionalSettings_.DecimalSeparator());
    // "Да" keeps the answer on screen for the learner to change; nothing is crossed out.
    return CountOrRetry(PickRule(question.AttemptState, right), askRetry, [] {});
}

void TTestRun::SetDraftAnswer(const TKindAnswer& answer)
{
    if (state_.RunStopped || state_.CurrentQuestion < 0)
        return;
    TQuestion& question = state_.Test.Questions.at(static_cast<size_t>(state_.CurrentQuestion));
    if (question.Kind == TQuestionKind::SingleAnswer || question.Answered != 0 ||
        question.LastAnswer == answer)
        return;
    question.LastAnswer = answer;
    // A run killed now still reports what the learner had answered so far.
    WriteJournal();
}

TTestRun::TPickResult TTestRun::CountOrRetry(const TPickRule& rule, const std::function<bool()>& askRetry,
                                             const std::function<void()>& onRetry)
{
    if (rule.OffersRetry) {
        retryAsked_ = true;
        // Inside the dialog, while the learner reads its question.
        Later(0,
              [this, run = run_, shown = state_.CurrentQuestion] { PrepareCorrectAnswerPage(run, shown); });
        const bool retryNow = askRetry();
        retryAsked_ = false;
        // The time limit ran out while the dialog was open: the run ends without this pick.
        if (state_.RunStopped)
            return {};
        if (retryNow) {
            onRetry();
            state_.Test.Questions.at(static_cast<size_t>(state_.CurrentQuestion)).AttemptState =
                AttemptStateAfterRetry;
            WriteJournal();
            return {TPickOutcome::Retrying};
        }
    }
    if (!rule.ShowsAnswer) {
        CountPick(rule);
        return {TPickOutcome::Counted};
    }
    ShowPage(
        TPageKind::CorrectAnswer, state_.CurrentQuestion,
        [this, rule](const TRunPages::TPage&) {
            CountPick(rule);
            emit PickCounted();
        },
        [this](const std::exception_ptr& failure) {
            // Nothing of the pick has counted: the learner picks again.
            emit PickNotCounted();
            Tell(failure);
        });
    return {TPickOutcome::AnswerComing, true};
}

void TTestRun::CountPick(const TPickRule& rule)
{
    TQuestion& question = state_.Test.Questions.at(static_cast<size_t>(state_.CurrentQuestion));
    question.AttemptState = rule.NewAttemptState;
    if (rule.Factor != 0.0) {
        const QChar separator = regionalSettings_.DecimalSeparator();
        const TScoreStep step = ApplyScoreStep(state_.Points, state_.QuestionCost, rule.Factor);
        calcText_ = ScoreCalcText(step, separator);
        state_.Points = step.NewPoints;
        pointsText_ = ScoreText(state_.Points, separator);
    }
    if (rule.Answered)
        question.Answered = 1;
    pickAwaited_ = false;
    nextOffered_ = true;
    WriteJournal();
    // Once the window has shown the pick, in the learner's reading time.
    Later(0, [this] { PrepareNextPage(); });
}

// ---- The qualitative question

void TTestRun::AskQualitativeQuestion()
{
    if (waiting_)
        return;
    emit QualitativeQuestionComing();
    ShowPage(
        TPageKind::Qualitative, -1,
        [this](const TRunPages::TPage& page) {
            state_.CurrentQuestion = page.Question;
            qualitativeQuestionText_ = page.QualitativeQuestionText;
            qualitative_ = TQualitative::Asked;
            PostStatus();
            emit QualitativeQuestionShown();
        },
        [this](const std::exception_ptr& failure) {
            emit QualitativeQuestionNotShown();
            Tell(failure);
        });
}

void TTestRun::AcceptQualitativeAnswer()
{
    qualitative_ = TQualitative::Accepted;
    SetClockRunning(false);
    // The answer is accepted whatever becomes of its page.
    WriteJournal();
    ShowPage(
        TPageKind::QualitativeAnswer, state_.CurrentQuestion,
        [this](const TRunPages::TPage&) { emit QualitativeAnswerShown(); },
        [this](const std::exception_ptr& failure) {
            emit QualitativeAnswerNotShown();
            Tell(failure);
        });
}

bool TTestRun::QualitativeQuestionAsked() const
{
    // Accepted in this run, or still being answered. A run broken off in the test window is neither, and
    // its CurrentQuestion names a multiple-choice question.
    return state_.AdditionalQuestions.Present && qualitative_ != TQualitative::None;
}

// ---- The ends of a run

void TTestRun::Finish()
{
    pages_.Abandon();
    SetWaiting(false);
    inProgress_ = false;
    pickAwaited_ = false;
    nextOffered_ = false;
}

void TTestRun::End()
{
    Finish();
    emit Ended();
}

void TTestRun::Complete()
{
    // A run ends once: its report is on its way.
    if (endedRun_ == begun_)
        return;
    SetClockRunning(false);
    // No pick or "Далее" counts while the report goes.
    Finish();
    DeliverReportThen(TRunEnd::Completed, [this, run = begun_](const TReportDelivery& delivery) {
        EndThenNextLearner(run, delivery);
    });
}

void TTestRun::BreakOff()
{
    if (endedRun_ == begun_)
        return;
    SetClockRunning(false);
    DropPreparedPage();
    CloseDocuments([this](const std::exception& failure) { Tell(failure); });
    if (Hooks.GiveWayOn)
        Hooks.GiveWayOn();
    // The run is over whatever becomes of its report.
    Finish();
    GenerateReport(TRunEnd::BrokenOff);
}

void TTestRun::StopAtTimeLimit()
{
    SetClockRunning(false);
    state_.RunStopped = true;
    emit TimeLimitReached();
}

void TTestRun::EndAtTimeLimit()
{
    // A run ends once: one that ended otherwise meanwhile has its report.
    if (!state_.RunStopped || !inProgress_ || endedRun_ == begun_)
        return;
    DropPreparedPage();
    // The run ends at its limit whatever the office does.
    CloseDocuments([this](const std::exception& failure) { Tell(failure); });
    Finish();
    // Delivered before the box: the report is there the moment the box tells the time is up, whenever the
    // learner reads it, and it is opened once the box has been read.
    DeliverReportThen(TRunEnd::TimeUp, [this, run = begun_](const TReportDelivery& delivery) {
        if (run == begun_)
            emit TimeUpToTell();
        EndThenNextLearner(run, delivery);
    });
}

void TTestRun::EndThenNextLearner(uint64_t run, const TReportDelivery& delivery)
{
    // A learner who signed in while this report was on its way has a run of their own to go on with.
    if (run != begun_) {
        OpenOrTell(delivery);
        return;
    }
    End();
    if (delivery.Failure) {
        // Every window of the run is hidden by now: the program gives the user a way on.
        GiveWayOnUnlessEnding();
        Tell(delivery.Failure);
        return;
    }
    OpenReport(delivery.ReportPath);
    if (!endingWithTheProgram_)
        emit NextLearner();
}

void TTestRun::GiveWayOnUnlessEnding()
{
    if (!endingWithTheProgram_ && Hooks.GiveWayOn)
        Hooks.GiveWayOn();
}

void TTestRun::BeginEndingWithTheProgram()
{
    endingWithTheProgram_ = true;
    SetClockRunning(false);
    DropPreparedPage();
    if (inProgress_)
        state_.RunStopped = true;
}

void TTestRun::EndWithTheProgram()
{
    // A run that ended meanwhile (at its time limit, its box closed by the signal) has its report, or has
    // it on its way: the program's end waits for the journal's writer, which delivers it.
    if (inProgress_ && endedRun_ != begun_) {
        CloseDocuments([](const std::exception& failure) {
            qWarning("The documents could not be closed as the program ends: %s", failure.what());
        });
        Finish();
        // As if the window had been closed and the stop confirmed; the journal stays should this fail. The
        // program ends without waiting here: a share that hangs leaves the run in the journal, delivered
        // at the next start.
        DeliverReportThen(TRunEnd::BrokenOff, [](const TReportDelivery& delivery) {
            if (!delivery.Failure)
                return;
            try {
                std::rethrow_exception(delivery.Failure);
            } catch (const std::exception& failure) {
                qWarning("The report of the broken-off run could not be written: %s", failure.what());
            } catch (...) {
                qWarning("The report of the broken-off run could not be written");
            }
        });
        emit Ended();
    }
    if (Hooks.EndProgram)
        Hooks.EndProgram();
}

// ---- The clock

void TTestRun::Tick()
{
    const TRunClockReading reading =
        ReadRunClock(regionalSettings_, state_.StartTime, now_(), state_.Test.TimeLimitMinutes);
    ShowClock(reading);
    if (reading.TimeUp)
        StopAtTimeLimit();
}

// ---- The journal and the report

TRun TTestRun::RunAsItStands(TRunEnd end) const
{
    TRun run;
    run.RunId = runId_;
    run.LearnerName = state_.LearnerName;
    run.GroupNumber = state_.GroupNumber;
    run.Host = QSysInfo::machineHostName();
    run.TestName = testName_;
    run.TestFile = state_.TestFileName;
    run.TestDigest = TestDigest();
    run.Questions = QuestionOutcomesOf(state_.Test);
    run.QuestionNumbers = AskedQuestionNumbersOf(state_.Test);
    run.QuestionBeginnings = AskedQuestionBeginningsOf(state_.Test);
    run.QuestionsInTest = static_cast<int32_t>(state_.Test.Questions.size());
    run.NotRightAtOnce = NotRightAtOnceOf(state_.Test);
    run.NotShown = NotShownOf(state_.Test);
    run.Answers = AskedAnswersOf(state_.Test);
    // The number the score box shows, never read back from its text: that text follows the regional
    // settings, the record does not.
    run.Score = ShownScoreValue(state_.Points);
    run.ScoreText = ScoreText(state_.Points, regionalSettings_.DecimalSeparator());
    run.Started = state_.StartTime;
    run.Ended = now_();
    // A run its time limit ended took the whole limit, however late a tick of the clock found that out.
    const QDateTime spentUntil =
        end == TRunEnd::TimeUp ? TimeLimitEnd(state_.StartTime, state_.Test.TimeLimitMinutes) : run.Ended;
    // Under a time limit the clock shows the time left; the report says the time spent.
    run.TimeSpentText = end == TRunEnd::TimeUp ? regionalSettings_.FormatElapsed(state_.StartTime, spentUntil)
                                               : elapsedTimeText_;
    run.TimeSpentSeconds = std::max<qint64>(0, state_.StartTime.secsTo(spentUntil));
    run.End = end;
    run.FocusLosses = focusLosses_.Count();
    run.FocusLostSeconds = focusLosses_.Seconds(spentUntil);
    if (QualitativeQuestionAsked() &&
        QualitativeItemAt(state_.AdditionalQuestions, state_.CurrentQuestion) != nullptr) {
        run.QualitativeShown = true;
        run.QualitativeQuestion = qualitativeQuestionText_;
        run.Answer = qualitativeAnswer_;
    }
    // At the qualitative question CurrentQuestion names its item.
    run.AtQualitativeQuestion = qualitative_ != TQualitative::None;
    run.QuestionShown = run.AtQualitativeQuestion || state_.CurrentQuestion < 0
                            ? 0
                            : AskedPlaceOf(state_.Test, state_.CurrentQuestion);
    if (state_.Test.TimeLimitMinutes > 0)
        run.TimeLimitEnds = TimeLimitEnd(state_.StartTime, state_.Test.TimeLimitMinutes);
    run.LastAction = lastAction_.isValid() ? lastAction_ : state_.StartTime;
    return run;
}

void TTestRun::WriteJournal()
{
    // The journal's record and the status are the one value of the run as it stands.
    TRunRecord run(RunAsItStands(TRunEnd::BrokenOff));
    // The clock's caption lags up to a tick behind; the journal says the time spent up to its writing.
    run.TimeSpentText = regionalSettings_.FormatElapsed(state_.StartTime, run.Ended);
    // The journal never stands in the learner's way: what keeps it from being written is logged.
    try {
        journal_.Write(run);
        lastAction_ = run.Ended;
        run.LastAction = lastAction_;
    } catch (const std::exception& failure) {
        qWarning("The run's journal was not written: %s", failure.what());
    }
    PostStatus(run);
}

// ---- Leaving the run's window

void TTestRun::WindowLeft()
{
    if (!inProgress_ || state_.RunStopped)
        return;
    focusLosses_.Left(now_());
    PostStatus();
}

void TTestRun::WindowReturned()
{
    if (!focusLosses_.Away())
        return;
    focusLosses_.Returned(now_());
    if (inProgress_)
        PostStatus();
}

const QString& TTestRun::TestDigest() const
{
    // The same for the whole run, whatever order its questions and variants are asked in; the journal and the
    // status are written after every action, so it is worked out once.
    if (testDigest_.isEmpty())
        testDigest_ = TestContentDigest(state_.Test, state_.AdditionalQuestions);
    return testDigest_;
}

TRunStatus TTestRun::StatusOfRun() const
{
    return RunStatusOf(RunAsItStands(TRunEnd::BrokenOff));
}

void TTestRun::PostStatus(const TRun& run)
{
    if (StatusWriter && inProgress_)
        StatusWriter->Post(RunStatusOf(run));
}

void TTestRun::PostStatus()
{
    if (StatusWriter && inProgress_)
        PostStatus(RunAsItStands(TRunEnd::BrokenOff));
}

void TTestRun::DeliverReportThen(TRunEnd end, std::function<void(const TReportDelivery&)> done)
{
    TRunReportWork work{ReportsPlace(reportsFolder_, state_.tempDir()),
                        reportTemplate_,
                        TRunRecord(RunAsItStands(end)),
                        regionalSettings_,
                        journal_.AtOnce(),
                        ReportsWorker,
                        StatusWriter};
    const auto finished = [this, run = begun_, done = std::move(done)](const TReportDelivery& delivery) {
        SetDeliveringReport(false);
        // The run's end is done: what follows is up to the windows again.
        if (endedRun_ == run)
            endedRun_.reset();
        const auto tell = [this](const TError& problem) {
            if (Hooks.TellReportProblem)
                Hooks.TellReportProblem(problem);
            else
                qWarning("%s", qUtf8Printable(ErrorLogText(problem)));
        };
        for (const TError& problem : delivery.Problems)
            tell(problem);
        done(delivery);
    };
    endedRun_ = begun_;
    SetDeliveringReport(true);
    DeliverRunReportThen(std::move(work), journal_.Writer(), this, finished);
}

void TTestRun::SetDeliveringReport(bool delivering)
{
    reportsOnTheirWay_ += delivering ? 1 : -1;
    if (reportsOnTheirWay_ == (delivering ? 1 : 0))
        emit DeliveringReportChanged(delivering);
}

void TTestRun::OpenOrTell(const TReportDelivery& delivery)
{
    if (delivery.Failure)
        Tell(delivery.Failure);
    else
        OpenReport(delivery.ReportPath);
}

void TTestRun::GenerateReport(TRunEnd end)
{
    DeliverReportThen(end, [this](const TReportDelivery& delivery) { OpenOrTell(delivery); });
}

void TTestRun::OpenReport(const QString& reportPath)
{
    // Nobody is at the computer to read it when the program ends at a logout or shutdown.
    if (!endingWithTheProgram_ && Hooks.OpenReport)
        Hooks.OpenReport(reportPath);
}

// ---- Pages built ahead

std::optional<TPageKind> TTestRun::PreparedPageKind() const
{
    return pages_.PreparedKind();
}

void TTestRun::DropPreparedPage()
{
    pages_.DropPrepared();
}

void TTestRun::PreparePageAhead(TPageKind kind, int32_t question)
{
    pages_.PrepareAhead(kind, question);
}

void TTestRun::PrepareNextPage()
{
    if (state_.RunStopped || !inProgress_ || !nextOffered_ || pickAwaited_ ||
        qualitative_ != TQualitative::None)
        return;
    if (!AllAnswered())
        PreparePageAhead(TPageKind::Question, NextUnansweredQuestion(state_.Test, state_.CurrentQuestion));
    else if (state_.AdditionalQuestions.Present && !state_.AdditionalQuestions.Items.empty())
        PreparePageAhead(TPageKind::Qualitative, -1);
}

void TTestRun::PrepareFirstPage(uint64_t run)
{
    // Only while that very sign-in is still going on: a page built after the run began would be one
    // nobody asked for.
    if (run != run_ || !signingIn_ || state_.RunStopped || state_.Test.Questions.empty())
        return;
    // A call now would hold the box still until the office is done; the document server's thread
    // waits for it instead.
    if (!DocumentServer && state_.WordApp->BackgroundWorkRunning()) {
        Later(BackgroundPollMs, [this, run] { PrepareFirstPage(run); });
        return;
    }
    PreparePageAhead(TPageKind::Question, NextUnansweredQuestion(state_.Test, -1));
}

void TTestRun::PrepareCorrectAnswerPage(uint64_t run, int32_t question)
{
    // Only while that very dialog asks: an answer already given has shown the page or gone on.
    if (run != run_ || state_.RunStopped || state_.CurrentQuestion != question || !retryAsked_)
        return;
    PreparePageAhead(TPageKind::CorrectAnswer, question);
}

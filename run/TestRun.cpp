// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/TestRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTimer>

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

// Where pages are built ahead, beside the page shown.
QString PreparedPagePath(const TRunState& state)
{
    return state.tempDir() + QStringLiteral("next.htm");
}

} // namespace

TTestRun::TTestRun(TServices services)
    : state_(services.State), random_(services.Random), regionalSettings_(services.RegionalSettings),
      journal_(services.Journal), now_(services.Now), reportsFolder_(services.ReportsFolder),
      reportTemplate_(reportTemplateLines())
{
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
        Tell(std::runtime_error("Неизвестная ошибка"));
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
            throw DocumentServerError(QString::fromUtf8("Сервер документов не запущен"));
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

std::shared_ptr<TTestRun::TPageRequest> TTestRun::DrawPage(TPageKind kind, int32_t question)
{
    auto page = std::make_shared<TPageRequest>();
    page->Kind = kind;
    page->Question = question;
    // The draws the page's building made when it ran here, in the same order.
    if (kind == TPageKind::Question)
        page->VariantOrder = ShuffleVariants(
            static_cast<int32_t>(state_.Test.Questions.at(static_cast<size_t>(question)).Answers.size()),
            [this](int32_t n) { return Draw(n); });
    else if (kind == TPageKind::Qualitative)
        page->Question = Draw(static_cast<int32_t>(state_.AdditionalQuestions.Items.size()));
    return page;
}

namespace {

// The page's pieces copied on `server`, on whichever thread calls.
void BuildRequestedPage(TRunState& state, TPageKind kind, int32_t question,
                        const std::vector<int32_t>& variantOrder,
                        const std::function<void(const QString&)>& onSaveFailed)
{
    switch (kind) {
    case TPageKind::Question:
        state.CurrentQuestion = question;
        BuildQuestionPageInOrder(state, variantOrder, onSaveFailed);
        return;
    case TPageKind::CorrectAnswer:
        BuildPage(state, CorrectAnswerPagePieces(state.Test.Questions.at(static_cast<size_t>(question))),
                  onSaveFailed);
        return;
    case TPageKind::Qualitative:
        BuildQualitativeQuestionPage(
            state, [question](int32_t) { return question; }, onSaveFailed);
        return;
    case TPageKind::QualitativeAnswer:
        BuildPage(
            state,
            QualitativeAnswerPagePieces(state.AdditionalQuestions.Items.at(static_cast<size_t>(question))),
            onSaveFailed);
        return;
    }
}

} // namespace

void TTestRun::RequestPage(const std::shared_ptr<TPageRequest>& page, const QString& path, bool ahead,
                           std::function<void(std::exception_ptr failure, bool built)> done)
{
    auto built = std::make_shared<bool>(false);
    auto saveFailed = std::make_shared<bool>(false);
    Request(
        [state = state_, page, path, ahead, built, saveFailed](TWordApplication& server) mutable {
            state.WordApp = &server;
            const auto build = [&](TRunState& on, const std::function<void(const QString&)>& onSaveFailed) {
                BuildRequestedPage(on, page->Kind, page->Question, page->VariantOrder, onSaveFailed);
            };
            if (ahead) {
                *built = BuildPageAhead(state, path, build).has_value();
            } else {
                state.PagePath = path;
                build(state, [&](const QString&) { *saveFailed = true; });
                *built = true;
            }
            if (*built && page->Kind == TPageKind::Qualitative) {
                // For the report, which is written without the office.
                try {
                    page->QualitativeQuestionText = ReadQualitativeQuestionText(
                        server, state.TestFileName, state.DocumentPassword,
                        state.AdditionalQuestions.Items.at(static_cast<size_t>(page->Question)));
                } catch (const DocumentServerError& error) {
                    qWarning("The qualitative question's text was not read for the report: %s",
                             qUtf8Printable(error.message()));
                }
            }
        },
        [this, kind = page->Kind, done = std::move(done), built, saveFailed](std::exception_ptr failure) {
            // The page file left by the page before is shown, after the box.
            if (*saveFailed)
                emit PageSaveFailed(kind);
            done(failure, *built);
        });
}

void TTestRun::ShowPage(TPageKind kind, int32_t question, std::function<void(const TPageRequest&)> shown,
                        std::function<void(std::exception_ptr)> notShown)
{
    SetWaiting(true);
    const bool underWay = prepared_ && !prepared_->Ready && prepared_->Run == run_ &&
                          prepared_->Page->Kind == kind &&
                          (kind == TPageKind::Qualitative || prepared_->Page->Question == question);
    if (underWay) {
        // The page the learner wants is being built ahead: it is shown when it comes.
        onPreparedReady_ = [this, kind, question, shown = std::move(shown), notShown = std::move(notShown)] {
            BuildShownPage(kind, question, shown, notShown);
        };
        return;
    }
    BuildShownPage(kind, question, std::move(shown), std::move(notShown));
}

void TTestRun::BuildShownPage(TPageKind kind, int32_t question,
                              std::function<void(const TPageRequest&)> shown,
                              std::function<void(std::exception_ptr)> notShown)
{
    if (std::optional<TPreparedPage> prepared = TakePreparedPage(kind, question)) {
        SetWaiting(false);
        shown(*prepared->Page);
        return;
    }
    const TRandomGenerator before = random_;
    const std::shared_ptr<TPageRequest> page = DrawPage(kind, question);
    RequestPage(page, state_.PagePath, false,
                [this, run = run_, page, before, shown = std::move(shown),
                 notShown = std::move(notShown)](std::exception_ptr failure, bool) {
                    // A run that ended meanwhile has no use for the page.
                    if (run != run_ || !waiting_)
                        return;
                    SetWaiting(false);
                    if (failure) {
                        // Nobody saw the page: its draws are given back.
                        random_ = before;
                        notShown(failure);
                        return;
                    }
                    shown(*page);
                });
}

void TTestRun::CloseDocuments(std::function<void(const std::exception&)> onFailure)
{
    // Nothing is open on a server that has gone with the program's main window.
    if (!DocumentServer && !state_.WordApp)
        return;
    Request(
        [state = state_](TWordApplication& server) mutable {
            state.WordApp = &server;
            CloseOpenDocuments(state);
        },
        [this, onFailure = std::move(onFailure)](std::exception_ptr failure) {
            if (!failure)
                return;
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                onFailure(error);
            } catch (...) {
                onFailure(std::runtime_error("Неизвестная ошибка"));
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
    }
    // Before the first page is built ahead, which must be one of the questions drawn.
    DrawQuestionsOfRun(state_.Test, [this](int32_t n) { return Draw(n); });
    state_.LearnerName.clear();
    state_.GroupNumber.clear();
    // The test may have been loaded again since the run before.
    testDigest_.clear();
    const uint64_t run = ++run_;
    signingIn_ = true;
    // The office lays the test out while the box waits for the learner, and builds the first page after.
    Request([](TWordApplication& server) { server.PrepareForPagesInBackground(); },
            [](std::exception_ptr failure) {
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
        [this](const TPageRequest& page) {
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
        [this](std::exception_ptr failure) {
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
    const TPickRule rule = RuleOfPick(position);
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
            crossedOut_.insert(position);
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
        [this, rule](const TPageRequest&) {
            CountPick(rule);
            emit PickCounted();
        },
        [this](std::exception_ptr failure) {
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
        [this](const TPageRequest& page) {
            state_.CurrentQuestion = page.Question;
            qualitativeQuestionText_ = page.QualitativeQuestionText;
            qualitative_ = TQualitative::Asked;
            PostStatus();
            emit QualitativeQuestionShown();
        },
        [this](std::exception_ptr failure) {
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
    SetWaiting(true);
    BuildShownPage(
        TPageKind::QualitativeAnswer, state_.CurrentQuestion,
        [this](const TPageRequest&) { emit QualitativeAnswerShown(); },
        [this](std::exception_ptr failure) {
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
    onPreparedReady_ = nullptr;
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

TRunRecord TTestRun::RecordOfRun(TRunEnd end, TReportValues& values) const
{
    values = TReportValues{};
    values.TestName = testName_;
    values.LearnerName = state_.LearnerName;
    values.GroupNumber = state_.GroupNumber;
    values.Points = ScoreText(state_.Points, regionalSettings_.DecimalSeparator());
    const QDateTime ended = now_();
    // A run its time limit ended took the whole limit, however late a tick of the clock found that out.
    const QDateTime spentUntil =
        end == TRunEnd::TimeUp ? TimeLimitEnd(state_.StartTime, state_.Test.TimeLimitMinutes) : ended;
    // Under a time limit the clock shows the time left; the report says the time spent.
    values.TimeText = end == TRunEnd::TimeUp ? regionalSettings_.FormatElapsed(state_.StartTime, spentUntil)
                                             : elapsedTimeText_;
    values.End = end;
    values.AttemptStates = AttemptStatesOf(state_.Test);
    values.QuestionNumbers = DrawnQuestionNumbersOf(state_.Test);
    values.NotShown = NotShownOf(state_.Test);
    if (QualitativeQuestionAsked()) {
        if (QualitativeItemAt(state_.AdditionalQuestions, state_.CurrentQuestion) != nullptr) {
            values.QualitativeShown = true;
            values.QualitativeQuestion = qualitativeQuestionText_;
            values.Answer = qualitativeAnswer_;
        }
    }
    values.DateText = regionalSettings_.FormatShortDate(ended.date());

    TRunRecord record;
    record.TestName = values.TestName;
    record.TestFile = state_.TestFileName;
    record.TestDigest = TestDigest();
    record.LearnerName = values.LearnerName;
    record.GroupNumber = values.GroupNumber;
    // The number the score box shows, never read back from its text: that text follows the regional
    // settings, the record does not.
    record.Score = ShownScoreValue(state_.Points);
    record.ScoreText = values.Points;
    record.TimeSpentText = values.TimeText;
    record.TimeSpentSeconds = std::max<qint64>(0, state_.StartTime.secsTo(spentUntil));
    record.Started = state_.StartTime;
    record.Ended = ended;
    record.Host = QSysInfo::machineHostName();
    record.End = end;
    record.Questions = QuestionOutcomesOf(state_.Test);
    record.NotRightAtOnce = NotRightAtOnceOf(state_.Test);
    record.NotShown = NotShownOf(state_.Test);
    record.QuestionNumbers = AskedQuestionNumbersOf(state_.Test);
    record.QuestionBeginnings = AskedQuestionBeginningsOf(state_.Test);
    record.QuestionsInTest = static_cast<int32_t>(state_.Test.Questions.size());
    record.QualitativeShown = values.QualitativeShown;
    record.QualitativeQuestion = values.QualitativeQuestion;
    record.Answer = values.Answer;
    record.RunId = runId_;
    record.FocusLosses = focusLosses_.Count();
    record.FocusLostSeconds = focusLosses_.Seconds(spentUntil);
    values.FocusLosses = record.FocusLosses;
    values.FocusLostSeconds = record.FocusLostSeconds;
    return record;
}

void TTestRun::WriteJournal()
{
    // The journal never stands in the learner's way: what keeps it from being written is logged.
    try {
        TReportValues values;
        TRunRecord record = RecordOfRun(TRunEnd::BrokenOff, values);
        // The clock's caption lags up to a tick behind; the journal says the time spent up to its writing.
        record.TimeSpentText = regionalSettings_.FormatElapsed(state_.StartTime, record.Ended);
        journal_.Write(record);
        lastAction_ = record.Ended;
    } catch (const std::exception& failure) {
        qWarning("The run's journal was not written: %s", failure.what());
    }
    PostStatus();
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
    TRunStatus status;
    status.RunId = runId_;
    status.LearnerName = state_.LearnerName;
    status.GroupNumber = state_.GroupNumber;
    status.Host = QSysInfo::machineHostName();
    status.TestName = testName_;
    status.TestDigest = TestDigest();
    status.Answered = AnsweredCount();
    status.QuestionCount = QuestionCount();
    // At the qualitative question CurrentQuestion names its item.
    status.AtQualitativeQuestion = qualitative_ != TQualitative::None;
    status.QuestionShown = status.AtQualitativeQuestion || state_.CurrentQuestion < 0
                               ? 0
                               : AskedPlaceOf(state_.Test, state_.CurrentQuestion);
    status.RightAtOnce = static_cast<int32_t>(std::count_if(
        state_.Test.Questions.begin(), state_.Test.Questions.end(), [](const TQuestion& question) {
            return question.Answered != 0 && question.AttemptState == asRightAtFirstAttempt;
        }));
    status.Started = state_.StartTime;
    if (state_.Test.TimeLimitMinutes > 0)
        status.TimeLimitEnds = TimeLimitEnd(state_.StartTime, state_.Test.TimeLimitMinutes);
    status.LastAction = lastAction_.isValid() ? lastAction_ : state_.StartTime;
    status.FocusLosses = focusLosses_.Count();
    status.FocusLostSeconds = focusLosses_.Seconds(now_());
    return status;
}

void TTestRun::PostStatus()
{
    if (StatusWriter && inProgress_)
        StatusWriter->Post(StatusOfRun());
}

namespace {

// What a delivery needs, copied: it runs on the journal's writer, while the run goes on to the next learner.
struct TDeliveryWork
{
    TReportsPlace Place;
    QString LearnerName;
    QStringList ReportTemplate;
    TReportValues Values;
    TRunRecord Record;
    TRegionalSettings RegionalSettings;
    TRunJournal Journal;
    std::shared_ptr<TClassTableRebuilder> ReportsWorker;
    std::shared_ptr<TRunStatusWriter> StatusWriter;
};

TTestRun::TReportDelivery deliver(const TDeliveryWork& work)
{
    TTestRun::TReportDelivery delivery;
    TRunJournal journal = work.Journal;
    // The run is over whatever becomes of its report: the room sees it among the finished ones, or, with no
    // folder that took the report, no more.
    const auto statusGoes = qScopeGuard([&work] {
        if (work.StatusWriter)
            work.StatusWriter->Remove();
    });
    try {
        TDeliveredReport delivered;
        try {
            delivered = DeliverReport(work.Place.Folder, work.Place.Fallback, work.LearnerName,
                                      FillReport(work.ReportTemplate, work.Values), work.Record,
                                      work.RegionalSettings, work.ReportsWorker.get());
        } catch (const std::runtime_error& failure) {
            // No folder took the report: the journal keeps the run for a later delivery, and the next run
            // gets a journal of its own.
            if (!journal.KeepUndelivered(work.Record))
                throw;
            throw std::runtime_error(failure.what() +
                                     QString::fromUtf8("\nРезультаты тестирования сохранены: программа "
                                                       "запишет отчет позже, когда папка станет доступна.")
                                         .toStdString());
        }
        // The report is on disk: the journal has done its work.
        journal.Remove();
        // A folder takes reports again: those of runs this program could not deliver before go now.
        if (journal.IsKept())
            for (const TRecoveredRun& run :
                 RecoverAbandonedRuns(journal.Directory(), work.Place.Folder, work.Place.Fallback,
                                      work.ReportTemplate, work.RegionalSettings, work.ReportsWorker.get()))
                qInfo("The report of %s, kept until now, is delivered as %s", qUtf8Printable(run.LearnerName),
                      qUtf8Printable(run.Delivered.Written.ReportPath));
        if (!delivered.FallbackReason.isEmpty())
            delivery.Problems << QString::fromUtf8(
                                     "Не удалось записать отчет в папку «%1»: %2\nОтчет сохранен "
                                     "в «%3». Программа сама перенесет его в папку позже.")
                                     .arg(QDir::toNativeSeparators(work.Place.Folder),
                                          delivered.FallbackReason,
                                          QDir::toNativeSeparators(delivered.Written.ReportPath));
        if (!delivered.ClassTableFailure.isEmpty())
            delivery.Problems << QString::fromUtf8("Не удалось обновить сводную таблицу: %1")
                                     .arg(delivered.ClassTableFailure);
        delivery.ReportPath = delivered.Written.ReportPath;
    } catch (...) {
        delivery.Failure = std::current_exception();
    }
    return delivery;
}

} // namespace

void TTestRun::DeliverReportThen(TRunEnd end, std::function<void(const TReportDelivery&)> done)
{
    TDeliveryWork work{ReportsPlace(reportsFolder_, state_.tempDir()),
                       state_.LearnerName,
                       reportTemplate_,
                       {},
                       {},
                       regionalSettings_,
                       journal_.AtOnce(),
                       ReportsWorker,
                       StatusWriter};
    work.Record = RecordOfRun(end, work.Values);
    const auto finished = [this, run = begun_, done = std::move(done)](const TReportDelivery& delivery) {
        SetDeliveringReport(false);
        // The run's end is done: what follows is up to the windows again.
        if (endedRun_ == run)
            endedRun_.reset();
        const auto tell = [this](const QString& message) {
            if (Hooks.TellReportProblem)
                Hooks.TellReportProblem(message);
            else
                qWarning("%s", qUtf8Printable(message));
        };
        for (const QString& problem : delivery.Problems)
            tell(problem);
        done(delivery);
    };
    endedRun_ = begun_;
    SetDeliveringReport(true);
    const std::shared_ptr<TWriterThread>& writer = journal_.Writer();
    if (!writer) {
        finished(deliver(work));
        return;
    }
    // After the journal's writes handed over before, so that the journal is removed only after them. The
    // answer comes back to this thread; a run that has gone by then needs none (the program is ending, and
    // its end waits for the writer).
    writer->Post([work = std::move(work), run = QPointer<TTestRun>(this), finished] {
        const TReportDelivery delivery = deliver(work);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [run, finished, delivery] {
                if (run)
                    finished(delivery);
            },
            Qt::QueuedConnection);
    });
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
    if (!prepared_ || !prepared_->Ready)
        return std::nullopt;
    return prepared_->Page->Kind;
}

void TTestRun::DropPreparedPage()
{
    onPreparedReady_ = nullptr;
    if (!prepared_)
        return;
    random_ = prepared_->DrawsBefore;
    prepared_.reset();
    // One the office is still at goes when it is done.
    QFile::remove(PreparedPagePath(state_));
}

void TTestRun::PreparePageAhead(TPageKind kind, int32_t question)
{
    DropPreparedPage();
    const TRandomGenerator before = random_;
    const std::shared_ptr<TPageRequest> page = DrawPage(kind, question);
    prepared_ = TPreparedPage{run_, page, before, false};
    ++pagesAheadUnderWay_;
    RequestPage(page, PreparedPagePath(state_), true, [this, page](std::exception_ptr failure, bool built) {
        --pagesAheadUnderWay_;
        if (!prepared_ || prepared_->Page != page) {
            // Dropped while the office was at it: the file it left goes, unless a later page is coming.
            if (!prepared_ && pagesAheadUnderWay_ == 0)
                QFile::remove(PreparedPagePath(state_));
            return;
        }
        if (failure || !built) {
            if (failure)
                qWarning("A page could not be built ahead");
            random_ = prepared_->DrawsBefore;
            prepared_.reset();
        } else {
            prepared_->Ready = true;
            emit PagePrepared(page->Kind, PreparedPagePath(state_));
        }
        if (std::function<void()> waiting = std::exchange(onPreparedReady_, nullptr))
            waiting();
    });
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

std::optional<TTestRun::TPreparedPage> TTestRun::TakePreparedPage(TPageKind kind, int32_t question)
{
    if (prepared_ && !prepared_->Ready)
        DropPreparedPage();
    std::optional<TPreparedPage> prepared = std::exchange(prepared_, std::nullopt);
    if (!prepared)
        return std::nullopt;
    const bool wanted = prepared->Run == run_ && prepared->Page->Kind == kind &&
                        (kind == TPageKind::Qualitative || prepared->Page->Question == question);
    if (wanted) {
        // The page shown is still the file at PagePath: the one built ahead takes its name, replacing it in
        // one step of the system's, since this runs on the window thread as the learner waits for the page.
        if (std::rename(QFile::encodeName(PreparedPagePath(state_)).constData(),
                        QFile::encodeName(state_.PagePath).constData()) == 0)
            return prepared;
        qWarning("The page built ahead could not take the name %s (%s); it is built again",
                 qUtf8Printable(state_.PagePath), std::strerror(errno));
    }
    // Not this page after all: its draws are given back before the page's own.
    random_ = prepared->DrawsBefore;
    QFile::remove(PreparedPagePath(state_));
    return std::nullopt;
}

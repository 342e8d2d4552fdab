#include "run/TestFormUnit.h"

#include <exception>
#include <utility>

#include <QFile>
#include <QTimer>

#include "app/IntroUnit.h"
#include "app/Program.h"
#include "run/KachVoprosFormUnit.h"
#include "run/PageBuilder.h"
#include "run/QuestionRotation.h"
#include "run/RetryFormUnit.h"
#include "run/RunClock.h"
#include "run/Scoring.h"
#include "toolkit/Align.h"
#include "toolkit/Application.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Font.h"
#include "toolkit/Glyphs.h"
#include "toolkit/InputQuery.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ModalWindows.h"

namespace {

const QString SignInCaption = QString::fromUtf8("Авторизация слушателя");
const QString CrossedOutItem = QString::fromUtf8("- - - - - - - -");
// How often the first page's building looks whether the office has got the test ready.
constexpr int BackgroundPollMs = 10;

// Where pages are built ahead, beside the page shown.
QString PreparedPagePath(const TRunState& state)
{
    return state.tempDir() + QStringLiteral("next.htm");
}

const QString TimeUpMessage = QString::fromUtf8("Время тестирования истекло");

// Asks until the learner gives a value with at least one character; blanks count as a value.
bool AskSignIn(const QString& prompt, QString& value)
{
    for (;;) {
        if (!InputQuery(SignInCaption, prompt, value))
            return false;
        if (!value.isEmpty())
            return true;
    }
}

QFont BoldFontOf(const QWidget* control)
{
    QFont bold = control->font();
    bold.setBold(true);
    return bold;
}

} // namespace

TTestForm::TTestForm(TProgram& program) : program_(program)
{
    setObjectName("TestForm");
    setWindowTitle("TestForm");
    setMinimumSize(415, 530);
    // The panel's controls are placed for the smallest window and keep their distance to its bottom.
    resize(415, 530);
    setWindowState(Qt::WindowMaximized);

    PanelControl = new TPanel(this, "PanelControl");
    PanelControl->SetBevelOuter(TPanelBevel::None);
    PanelControl->setFont(BoldFontOf(this));
    PanelControl->resize(160, 530);
    SetAlign(PanelControl, TAlign::Right);

    GroupBox1 = new TGroupBox(this, "GroupBox1");
    GroupBox1->setFont(BoldFontOf(this));
    GroupBox1->setTitle(QString::fromUtf8("Вопрос №1"));
    SetAlign(GroupBox1, TAlign::Client);

    WebBrowser1 = new TWebBrowser(GroupBox1, "WebBrowser1");
    GroupBox1->setContentsMargins(4, GroupBox1->fontMetrics().height() + 2, 4, 4);
    SetAlign(WebBrowser1, TAlign::Client);

    GroupBox3 = new TGroupBox(PanelControl, "GroupBox3");
    GroupBox3->setTitle(QString::fromUtf8("Количество баллов:"));
    GroupBox3->resize(160, 89);
    SetAlign(GroupBox3, TAlign::Top);

    LabelCalc = new TLabel(GroupBox3, "LabelCalc");
    LabelCalc->setFont(MakeFont("Times New Roman", 16, true));
    LabelCalc->setAlignment(Qt::AlignCenter);
    LabelCalc->setGeometry(4, 22, 152, 22);
    LabelCalc->SetCaption("2.00 + 0.00 =");

    LabelBalls = new TLabel(GroupBox3, "LabelBalls");
    LabelBalls->setFont(MakeFont("Times New Roman", 24, true));
    LabelBalls->setAlignment(Qt::AlignCenter);
    LabelBalls->setGeometry(4, 48, 152, 34);
    LabelBalls->SetCaption("2.00");

    LabelTime = new TLabel(PanelControl, "LabelTime");
    LabelTime->setAlignment(Qt::AlignCenter);
    LabelTime->resize(160, 33);
    LabelTime->SetCaption("0:00:00");
    SetAlign(LabelTime, TAlign::Bottom);

    Bevel1 = new TBevel(PanelControl, "Bevel1");
    Bevel1->SetShape(TBevelShape::TopLine);
    Bevel1->resize(160, 6);
    SetAlign(Bevel1, TAlign::Bottom);

    LabelProgress = new TLabel(PanelControl, "LabelProgress");
    LabelProgress->setAlignment(Qt::AlignCenter);
    LabelProgress->setGeometry(0, 465, 160, 20);
    LabelProgress->SetCaption(QString::fromUtf8("0 из 0"));
    SetAnchors(LabelProgress, TAnchor::Left | TAnchor::Bottom);

    Gauge1 = new TGauge(PanelControl, "Gauge1");
    Gauge1->setGeometry(30, 360, 100, 100);
    Gauge1->SetForeColor(QColor(0, 128, 0));
    SetAnchors(Gauge1, TAnchor::Left | TAnchor::Bottom);

    BitBtnNext = new TBitBtn(PanelControl, "BitBtnNext");
    BitBtnNext->setFont(MakeFont("MS Sans Serif", 13, true));
    BitBtnNext->setText(QString::fromUtf8("Далее  "));
    BitBtnNext->SetGlyph(NextArrowGlyph());
    BitBtnNext->SetLayout(TButtonLayout::GlyphRight);
    BitBtnNext->setGeometry(7, 327, 146, 25);
    SetAnchors(BitBtnNext, TAnchor::Left | TAnchor::Bottom);
    BitBtnNext->OnClick = [this] { BitBtnNextClick(BitBtnNext); };

    RadioGroupVariants = new TRadioGroup(PanelControl, "RadioGroupVariants");
    RadioGroupVariants->setTitle(QString::fromUtf8("Правильный ответ:"));
    RadioGroupVariants->setGeometry(0, 95, 160, 225);
    SetAnchors(RadioGroupVariants, TAnchor::Left | TAnchor::Top | TAnchor::Right | TAnchor::Bottom);
    RadioGroupVariants->OnClick = [this] { RadioGroupVariantsClick(RadioGroupVariants); };

    // A learner without a mouse: the number of a variant, which its item begins with, picks it; Enter and
    // Space press "Далее". As shortcuts they come before the focused control, so the HTML view keeps only
    // its scrolling keys and a focused variant cannot take Space for a pick.
    for (int number = 1; number <= 9; ++number)
        AddShortcut({QKeySequence(Qt::Key_0 + number)}, [this, number] { VariantKeyPressed(number); });
    AddShortcut({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Space)},
                [this] {
                    if (BitBtnNext->isEnabled())
                        BitBtnNext->click();
                });

    TimerColor = new TTimer(this, "TimerColor");
    TimerColor->SetInterval(250);
    TimerColor->OnTimer = [this] { TimerColorTimer(TimerColor); };
    TimerColor->SetEnabled(true);

    TimerTime = new TTimer(this, "TimerTime");
    TimerTime->SetInterval(500);
    TimerTime->OnTimer = [this] { TimerTimeTimer(TimerTime); };

    // Shown for the next learner, or again after a page that could not be built, the window takes keys at
    // once: it is the active one, and the focus is on the page, never on a control that was disabled while
    // the window was hidden.
    OnShow = [this] {
        WebBrowser1->setFocus(Qt::ActiveWindowFocusReason);
        activateWindow();
        raise();
    };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(this, canClose); };
    OnClose = [this] { FormClose(this); };
}

void TTestForm::BeginTest()
{
    TRunState& state = program_.State;
    // The run before is over: its clock must not run out during the sign-in.
    TimerTime->SetEnabled(false);
    DropPreparedPage();
    state.RunStopped = false;
    TApplication::ProcessMessages();
    // The program is ending at a logout or shutdown: nobody is there to sign in, and a sign-in box would
    // keep it from ending.
    if (program_.EndingBySignal)
        return;
    for (TQuestion& question : state.Test.Questions) {
        question.Answered = 0;
        question.AttemptState = asNotWrongYet;
    }
    state.LearnerName.clear();
    state.GroupNumber.clear();
    const uint64_t run = ++run_;
    signingIn_ = true;
    // The office lays the test out while the box waits for the learner, and builds the first page after.
    state.WordApp->PrepareForPagesInBackground();
    // Inside the sign-in boxes, while the learner types.
    QTimer::singleShot(0, this, [this, run] { RunGuarded([this, run] { PrepareFirstPage(run); }); });
    const bool signedIn =
        AskSignIn(QString::fromUtf8("Введите свою фамилию и инициалы"), state.LearnerName) &&
        AskSignIn(QString::fromUtf8("Введите номер группы"), state.GroupNumber);
    signingIn_ = false;
    if (!signedIn) {
        DropPreparedPage();
        program_.IntroForm->show();
        return;
    }

    state.CurrentQuestion = -1;
    const auto questionCount = static_cast<int32_t>(state.Test.Questions.size());
    Gauge1->SetMaxValue(questionCount);
    Gauge1->SetProgress(0);
    LabelProgress->SetCaption(ProgressText(0, Gauge1->MaxValue()));
    state.Points = 2.0f;
    state.QuestionCost = QuestionCostFor(questionCount);
    // Fixed texts, the same whatever the regional settings say.
    LabelCalc->SetCaption("2,00 =");
    LabelBalls->SetCaption("2,00");
    program_.KachVoprosForm->BitBtnNext->setEnabled(false);
    state.StartTime = program_.Now();
    ShowClock(ReadRunClock(program_.RegionalSettings, state.StartTime, state.StartTime,
                           state.Test.TimeLimitMinutes));
    program_.KachVoprosForm->WriteJournal();
    TimerTime->SetEnabled(true);
    BitBtnNextClick(this);
    show();
}

void TTestForm::ShowAnswer()
{
    TRunState& state = program_.State;
    if (TakePreparedPage(TPageKind::CorrectAnswer, state.CurrentQuestion)) {
        WebBrowser1->Navigate(state.PagePath);
        return;
    }
    const TQuestion& question = state.Test.Questions.at(static_cast<size_t>(state.CurrentQuestion));
    BuildPage(state, CorrectAnswerPagePieces(question),
              [this](const QString&) { ShowError(this, PageSaveFailedMessage); });
    WebBrowser1->Navigate(state.PagePath);
}

void TTestForm::BitBtnNextClick(QObject*)
{
    if (program_.State.RunStopped)
        return;
    BitBtnNext->setEnabled(false);
    TimerColor->SetEnabled(false);
    if (Gauge1->Progress() == Gauge1->MaxValue()) {
        EndQuestions();
        return;
    }
    const int32_t shownBefore = program_.State.CurrentQuestion;
    try {
        ShowNextQuestion();
    } catch (...) {
        // "Далее" then tries the same question again instead of passing it over.
        program_.State.CurrentQuestion = shownBefore;
        KeepWayOn();
        throw;
    }
}

void TTestForm::DropPreparedPage()
{
    if (!prepared_)
        return;
    program_.Random = prepared_->DrawsBefore;
    prepared_.reset();
    QFile::remove(PreparedPagePath(program_.State));
}

void TTestForm::PreparePageAhead(TPageKind kind, int32_t question)
{
    DropPreparedPage();
    const TRandomGenerator before = program_.Random;
    // Drawn now from the program's generator, in the same order as at the click: nothing else draws between.
    const auto draw = [this](int32_t n) { return program_.Random.Random(n); };
    const std::optional<TRunState> ahead = BuildPageAhead(
        program_.State, PreparedPagePath(program_.State),
        [&](TRunState& state, const std::function<void(const QString&)>& onSaveFailed) {
            switch (kind) {
            case TPageKind::Question:
                state.CurrentQuestion = question;
                BuildQuestionPage(
                    state, draw, [] {}, onSaveFailed);
                return;
            case TPageKind::CorrectAnswer:
                BuildPage(state,
                          CorrectAnswerPagePieces(state.Test.Questions.at(static_cast<size_t>(question))),
                          onSaveFailed);
                return;
            case TPageKind::Qualitative:
                BuildQualitativeQuestionPage(state, draw, onSaveFailed);
                return;
            }
        });
    if (!ahead) {
        program_.Random = before;
        return;
    }
    prepared_ =
        TPreparedPage{run_, kind, kind == TPageKind::CorrectAnswer ? question : ahead->CurrentQuestion,
                      kind == TPageKind::Question ? ahead->VariantOrder : std::vector<int32_t>{}, before};
    // Read into the view as well: the click then only makes it current.
    TWebBrowser& view = kind == TPageKind::Qualitative ? *program_.KachVoprosForm->WebBrowser1 : *WebBrowser1;
    view.Preload(PreparedPagePath(program_.State));
}

void TTestForm::PrepareNextPage()
{
    const TRunState& state = program_.State;
    if (state.RunStopped || !isVisible() || !BitBtnNext->isEnabled() || RadioGroupVariants->isEnabled())
        return;
    if (Gauge1->Progress() < Gauge1->MaxValue())
        PreparePageAhead(TPageKind::Question, NextUnansweredQuestion(state.Test, state.CurrentQuestion));
    else if (state.AdditionalQuestions.Present && !state.AdditionalQuestions.Items.empty())
        PreparePageAhead(TPageKind::Qualitative, -1);
}

void TTestForm::PrepareFirstPage(uint64_t run)
{
    // Only while that very sign-in is still going on: a page built after the run began would be one
    // nobody asked for.
    if (run != run_ || !signingIn_ || program_.State.RunStopped || program_.State.Test.Questions.empty())
        return;
    // A call now would hold the box still until the office is done.
    if (program_.State.WordApp->BackgroundWorkRunning()) {
        QTimer::singleShot(BackgroundPollMs, this,
                           [this, run] { RunGuarded([this, run] { PrepareFirstPage(run); }); });
        return;
    }
    PreparePageAhead(TPageKind::Question, NextUnansweredQuestion(program_.State.Test, -1));
}

void TTestForm::PrepareCorrectAnswerPage(uint64_t run, int32_t question)
{
    // Only while that very dialog asks: an answer already given has shown the page or gone on.
    const TRunState& state = program_.State;
    if (run != run_ || state.RunStopped || state.CurrentQuestion != question ||
        !program_.RetryForm->isVisible())
        return;
    PreparePageAhead(TPageKind::CorrectAnswer, question);
}

std::optional<TTestForm::TPreparedPage> TTestForm::TakePreparedPage(TPageKind kind, int32_t question)
{
    TRunState& state = program_.State;
    std::optional<TPreparedPage> prepared = std::exchange(prepared_, std::nullopt);
    if (!prepared)
        return std::nullopt;
    const bool wanted = prepared->Run == run_ && prepared->Kind == kind &&
                        (kind == TPageKind::Qualitative || prepared->Question == question);
    if (wanted) {
        // The page shown is still the file at PagePath: the one built ahead takes its name.
        QFile::remove(state.PagePath);
        if (QFile::rename(PreparedPagePath(state), state.PagePath))
            return prepared;
        qWarning("The page built ahead could not take the name %s; it is built again",
                 qUtf8Printable(state.PagePath));
    }
    // Not this page after all: its draws are given back before the page's own.
    program_.Random = prepared->DrawsBefore;
    QFile::remove(PreparedPagePath(state));
    return std::nullopt;
}

void TTestForm::ShowNextQuestion()
{
    TRunState& state = program_.State;
    const auto listVariants = [this, &state] {
        RadioGroupVariants->ItemsClear();
        for (size_t position = 1; position <= state.VariantOrder.size(); ++position)
            RadioGroupVariants->ItemsAdd(VariantItemText(static_cast<int32_t>(position)));
    };
    const int32_t next = NextUnansweredQuestion(state.Test, state.CurrentQuestion);
    std::optional<TPreparedPage> prepared = TakePreparedPage(TPageKind::Question, next);
    state.CurrentQuestion = next;
    if (prepared) {
        state.VariantOrder = std::move(prepared->VariantOrder);
        listVariants();
    } else {
        BuildQuestionPage(
            state, [this](int32_t n) { return program_.Random.Random(n); }, listVariants,
            [this](const QString&) { ShowError(this, PageSaveFailedMessage); });
    }
    WebBrowser1->Navigate(state.PagePath);
    GroupBox1->setTitle(QuestionCaption(state.CurrentQuestion));
    RadioGroupVariants->setEnabled(true);
}

void TTestForm::EndQuestions()
{
    hide();
    if (!program_.State.AdditionalQuestions.Present) {
        TimerTime->SetEnabled(false);
        try {
            program_.KachVoprosForm->GenerateReport(TRunEnd::Completed);
        } catch (...) {
            // The run is over, as after the qualitative window's next button: the intro window gives
            // the user a way on.
            program_.IntroForm->show();
            throw;
        }
        BeginTest();
        return;
    }
    TKachVoprosForm& qualitative = *program_.KachVoprosForm;
    qualitative.BitBtnOK->setEnabled(true);
    qualitative.BitBtnNext->setEnabled(false);
    qualitative.TimerColor->SetEnabled(false);
    qualitative.MemoAnswer->LinesClear();
    qualitative.MemoAnswer->setReadOnly(false);
    try {
        ShowQualitativeQuestion();
    } catch (...) {
        KeepWayOn();
        throw;
    }
    qualitative.show();
    qualitative.MemoAnswer->setFocus();
}

void TTestForm::KeepWayOn()
{
    BitBtnNext->setEnabled(true);
    if (!isVisible())
        show();
}

void TTestForm::ShowQualitativeQuestion()
{
    TRunState& state = program_.State;
    TKachVoprosForm& qualitative = *program_.KachVoprosForm;
    if (std::optional<TPreparedPage> prepared = TakePreparedPage(TPageKind::Qualitative, -1)) {
        state.CurrentQuestion = prepared->Question;
        qualitative.WebBrowser1->Navigate(state.PagePath);
        return;
    }
    BuildQualitativeQuestionPage(
        state, [this](int32_t n) { return program_.Random.Random(n); },
        [&qualitative](const QString&) { ShowError(&qualitative, PageSaveFailedMessage); });
    qualitative.WebBrowser1->Navigate(state.PagePath);
}

void TTestForm::RadioGroupVariantsClick(QObject*)
{
    TRunState& state = program_.State;
    const int position = RadioGroupVariants->ItemIndex();
    if (position < 0 || state.RunStopped)
        return;
    if (RadioGroupVariants->ItemText(position).startsWith('-')) {
        RadioGroupVariants->SetItemIndex(-1);
        return;
    }
    TQuestion& question = state.Test.Questions.at(static_cast<size_t>(state.CurrentQuestion));
    const bool right = state.VariantOrder.at(static_cast<size_t>(position)) == 0;
    const TPickRule rule = PickRule(question.AttemptState, right);

    if (rule.OffersRetry) {
        // Inside the dialog, while the learner reads its question.
        QTimer::singleShot(0, this, [this, run = run_, shown = state.CurrentQuestion] {
            RunGuarded([this, run, shown] { PrepareCorrectAnswerPage(run, shown); });
        });
        const TModalResult retry = program_.RetryForm->ShowModal();
        // The time limit ran out while the dialog was open: the run ends without this pick.
        if (state.RunStopped)
            return;
        if (retry == TModalResult::Yes) {
            RadioGroupVariants->SetItemText(position, CrossedOutItem);
            RadioGroupVariants->SetItemIndex(-1);
            question.AttemptState = AttemptStateAfterRetry;
            program_.KachVoprosForm->WriteJournal();
            return;
        }
    }
    if (rule.ShowsAnswer) {
        try {
            ShowAnswer();
        } catch (...) {
            // Nothing of the pick has counted yet: the learner picks again, the same item too.
            RadioGroupVariants->SetItemIndex(-1);
            throw;
        }
    }

    question.AttemptState = rule.NewAttemptState;
    if (rule.Factor != 0.0) {
        const QChar separator = program_.RegionalSettings.DecimalSeparator();
        const TScoreStep step = ApplyScoreStep(state.Points, state.QuestionCost, rule.Factor);
        LabelCalc->SetCaption(ScoreCalcText(step, separator));
        state.Points = step.NewPoints;
        LabelBalls->SetCaption(ScoreText(state.Points, separator));
    }
    if (rule.Answered) {
        question.Answered = 1;
        Gauge1->SetProgress(Gauge1->Progress() + 1);
        LabelProgress->SetCaption(ProgressText(Gauge1->Progress(), Gauge1->MaxValue()));
    }
    RadioGroupVariants->setEnabled(false);
    // A variant that a click focused takes the focus away with the list; the keys need it in the window.
    if (!focusWidget())
        WebBrowser1->setFocus(Qt::OtherFocusReason);
    BitBtnNext->setEnabled(true);
    program_.KachVoprosForm->WriteJournal();
    TimerColor->SetEnabled(true);
    // Once this handler has shown the pick, in the learner's reading time.
    QTimer::singleShot(0, this, [this] { RunGuarded([this] { PrepareNextPage(); }); });
}

void TTestForm::VariantKeyPressed(int number)
{
    const int position = number - 1;
    if (RadioGroupVariants->isEnabled() && position < RadioGroupVariants->ItemCount())
        RadioGroupVariants->SetItemIndex(position);
}

void TTestForm::TimerTimeTimer(QObject*)
{
    const TRunState& state = program_.State;
    const TRunClockReading reading =
        ReadRunClock(program_.RegionalSettings, state.StartTime, program_.Now(), state.Test.TimeLimitMinutes);
    ShowClock(reading);
    if (reading.TimeUp)
        StopAtTimeLimit();
}

void TTestForm::ShowClock(const TRunClockReading& reading)
{
    elapsedTimeText_ = reading.ElapsedText;
    const QColor colour = reading.LastMinute ? QColor(255, 0, 0) : palette().color(QPalette::WindowText);
    for (TLabel* clock : {LabelTime, program_.KachVoprosForm->LabelTime}) {
        clock->SetCaption(reading.Caption);
        clock->SetFontColor(colour);
    }
}

void TTestForm::StopAtTimeLimit()
{
    TimerTime->SetEnabled(false);
    program_.State.RunStopped = true;
    // The clock ticks inside modal loops: the run ends only once the boxes open now have closed and the
    // code that opened them has gone on, so that no box is left hanging and no report is written twice.
    CloseModalWindowsThen(this, [this] { EndAtTimeLimit(); });
}

void TTestForm::EndAtTimeLimit()
{
    TRunState& state = program_.State;
    if (!state.RunStopped)
        return;
    DropPreparedPage();
    TKachVoprosForm& qualitative = *program_.KachVoprosForm;
    // While the qualitative window shows, the learner is in it; it stays on screen until the report has
    // taken the answer typed so far.
    QWidget* window = qualitative.isVisible() ? static_cast<QWidget*>(&qualitative) : this;
    try {
        CloseOpenDocuments(state);
    } catch (const std::exception& failure) {
        // The run ends at its limit all the same.
        ShowException(failure);
    }
    // Written before the box: the report is there the moment the time is up, whenever the learner reads
    // the box, and it is opened once the box has been read.
    QString reportPath;
    std::exception_ptr reportFailure;
    try {
        reportPath = qualitative.WriteReport(TRunEnd::TimeUp);
    } catch (...) {
        reportFailure = std::current_exception();
    }
    ShowInformation(window, TimeUpMessage);
    qualitative.hide();
    hide();
    if (reportFailure) {
        // The run is over: the intro window gives the user a way on.
        program_.IntroForm->show();
        std::rethrow_exception(reportFailure);
    }
    qualitative.OpenReport(reportPath);
    BeginTest();
}

void TTestForm::EndWithTheProgram()
{
    TRunState& state = program_.State;
    TKachVoprosForm& qualitative = *program_.KachVoprosForm;
    program_.EndingBySignal = true;
    const bool runOnScreen = isVisible() || qualitative.isVisible();
    TimerTime->SetEnabled(false);
    DropPreparedPage();
    if (runOnScreen)
        state.RunStopped = true;
    // As at the time limit: the boxes open now close first, and the code that opened them goes on. What
    // follows runs once they are gone, on the program-wide objects themselves.
    CloseModalWindowsThen(
        this, [this, &runState = program_.State, &qualitativeForm = *program_.KachVoprosForm] {
            // A run that ended meanwhile (at its time limit, its box closed by the signal) has its report.
            if (isVisible() || qualitativeForm.isVisible()) {
                try {
                    CloseOpenDocuments(runState);
                } catch (const std::exception& failure) {
                    qWarning("The documents could not be closed as the program ends: %s", failure.what());
                }
                // As if the window had been closed and the stop confirmed; the journal stays should this
                // fail.
                try {
                    qualitativeForm.GenerateReport(TRunEnd::BrokenOff);
                } catch (const std::exception& failure) {
                    qWarning("The report of the broken-off run could not be written: %s", failure.what());
                }
                qualitativeForm.TimerColor->SetEnabled(false);
                qualitativeForm.hide();
                hide();
            }
            program_.IntroForm->FormClose();
            TApplication::Instance()->Terminate();
        });
}

void TTestForm::TimerColorTimer(QObject*)
{
    BitBtnNext->SetFontColor(IsBlack(BitBtnNext->FontColor()) ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void TTestForm::FormCloseQuery(QObject*, bool& CanClose)
{
    // Once the time limit has run out, also while the question was open, the run ends at the limit.
    CanClose = !program_.State.RunStopped &&
               AskConfirmation(this, QString::fromUtf8("Прекратить тестирование?")) &&
               !program_.State.RunStopped;
}

void TTestForm::FormClose(QObject*)
{
    TRunState& state = program_.State;
    TimerTime->SetEnabled(false);
    DropPreparedPage();
    CloseOpenDocuments(state);
    program_.IntroForm->show();
    program_.KachVoprosForm->GenerateReport(TRunEnd::BrokenOff);
}

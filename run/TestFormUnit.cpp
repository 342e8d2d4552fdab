// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/TestFormUnit.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "run/KindAnswerBox.h"
#include "run/PageBuilder.h"
#include "run/RetryFormUnit.h"
#include "run/RunClock.h"
#include "run/RunWindowWatch.h"
#include "run/SignIn.h"
#include "run/TestRun.h"
#include "toolkit/Application.h"
#include "toolkit/BusyIndicator.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Font.h"
#include "toolkit/Glyphs.h"
#include "toolkit/InputQuery.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ModalWindows.h"
#include "toolkit/ScrollColumn.h"

namespace {

// Functions rather than constants: the words are those of the translation installed when they are shown.
QString SignInCaption()
{
    return QCoreApplication::translate("TestForm", "Авторизация слушателя");
}
const QString CrossedOutItem = QString::fromUtf8("- - - - - - - -");
QString SpokenCrossedOutItem()
{
    return QCoreApplication::translate("TestForm", "вычеркнут");
}

// Asks until the learner gives a value the sign-in takes, saying above the prompt why the last one was not.
bool AskSignIn(const QString& prompt, TSignInField field, QString& value)
{
    QString shown = prompt;
    for (;;) {
        if (!InputQuery(SignInCaption(), shown, value))
            return false;
        const TSignInAnswer answer = CheckSignInAnswer(value, field);
        if (answer.Taken()) {
            value = answer.Value;
            return true;
        }
        shown = answer.Refusal + u'\n' + prompt;
    }
}

QFont BoldFontOf(const QWidget* control)
{
    QFont bold = control->font();
    bold.setBold(true);
    return bold;
}

} // namespace

TTestForm::TTestForm(TTestRun& run) : run_(run), busy_(new TBusyIndicator(this))
{
    setObjectName("TestForm");
    setWindowTitle("TestForm");
    setWindowState(Qt::WindowMaximized);

    PanelControl = new TPanel(this, "PanelControl");
    PanelControl->SetBevelOuter(TPanelBevel::None);
    PanelControl->setFont(BoldFontOf(this));

    GroupBox1 = new TGroupBox(this, "GroupBox1");
    GroupBox1->setFont(BoldFontOf(this));
    GroupBox1->setTitle(QCoreApplication::translate("TestForm", "Вопрос №1"));

    WebBrowser1 = new TWebBrowser(GroupBox1, "WebBrowser1");

    GroupBox3 = new TGroupBox(PanelControl, "GroupBox3");
    GroupBox3->setTitle(QCoreApplication::translate("TestForm", "Количество баллов:"));

    LabelCalc = new TLabel(GroupBox3, "LabelCalc");
    LabelCalc->setFont(FontLike(font(), 16, true, "Times New Roman"));
    LabelCalc->setAlignment(Qt::AlignCenter);
    LabelCalc->SetCaption("2.00 + 0.00 =");

    LabelBalls = new TLabel(GroupBox3, "LabelBalls");
    LabelBalls->setFont(FontLike(font(), 24, true, "Times New Roman"));
    LabelBalls->setAlignment(Qt::AlignCenter);
    LabelBalls->SetCaption("2.00");

    // The clock and the line over it stay at the bottom of the column, which scrolls above them when the
    // window is too short for it.
    auto* side = new QWidget(this);
    side->setFont(BoldFontOf(this));
    LabelTime = new TLabel(side, "LabelTime");
    LabelTime->setAlignment(Qt::AlignCenter);
    LabelTime->SetCaption("0:00:00");

    Bevel1 = new TBevel(side, "Bevel1");
    Bevel1->SetShape(TBevelShape::TopLine);

    LabelProgress = new TLabel(PanelControl, "LabelProgress");
    LabelProgress->setAlignment(Qt::AlignCenter);
    LabelProgress->SetCaption(QCoreApplication::translate("TestForm", "0 из 0"));

    Gauge1 = new TGauge(PanelControl, "Gauge1");
    Gauge1->SetForeColor(QColor(0, 128, 0));
    Gauge1->setAccessibleName(QCoreApplication::translate("TestForm", "Пройдено"));

    BitBtnNext = new TBitBtn(PanelControl, "BitBtnNext");
    BitBtnNext->setFont(FontLike(font(), 13, true));
    BitBtnNext->setText(QCoreApplication::translate("TestForm", "Далее  "));
    BitBtnNext->SetGlyph(NextArrowGlyph());
    BitBtnNext->SetLayout(TButtonLayout::GlyphRight);
    BitBtnNext->OnClick = [this] { BitBtnNextClick(BitBtnNext); };

    RadioGroupVariants = new TRadioGroup(PanelControl, "RadioGroupVariants");
    RadioGroupVariants->setTitle(QCoreApplication::translate("TestForm", "Правильный ответ:"));
    RadioGroupVariants->OnClick = [this] { RadioGroupVariantsClick(RadioGroupVariants); };

    KindAnswerBox = new TKindAnswerBox(PanelControl);
    KindAnswerBox->hide();
    KindAnswerBox->OnAnswer = [this] { KindAnswerBoxAnswer(KindAnswerBox); };
    KindAnswerBox->OnChanged = [this] { run_.SetDraftAnswer(KindAnswerBox->Answer()); };

    // As drawn for the smallest window, 415 by 530: the page in its frame, and beside it a column 160
    // wide of the score (89 high), the variants taking what is left, "Далее", the gauge, the progress, a
    // line and the clock (33 high) at the bottom.
    auto* pageFrame = new QVBoxLayout(GroupBox1);
    pageFrame->setContentsMargins(2, 2, 2, 2);
    pageFrame->addWidget(WebBrowser1);

    auto* score = new QVBoxLayout(GroupBox3);
    score->setContentsMargins(2, 0, 2, 2);
    score->setSpacing(0);
    score->addWidget(LabelCalc);
    score->addWidget(LabelBalls);
    GroupBox3->setMinimumHeight(DesignedLength(font(), 89));

    BitBtnNext->setMinimumWidth(DesignedLength(font(), 146));
    BitBtnNext->SetDesignedHeight(25);
    LabelProgress->setMinimumHeight(DesignedLength(font(), 20));
    Bevel1->setFixedHeight(6);
    LabelTime->setMinimumHeight(DesignedLength(font(), 33));
    auto* column = new QVBoxLayout(PanelControl);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(GroupBox3);
    column->addWidget(RadioGroupVariants, 1);
    column->addWidget(BitBtnNext, 0, Qt::AlignHCenter);
    column->addWidget(Gauge1);
    column->addWidget(LabelProgress);
    column->setSpacing(0);
    column->insertSpacing(1, 6);
    column->insertSpacing(3, 7);
    column->insertSpacing(5, 8);
    column->insertSpacing(7, 5);
    // The other kinds' answers take the variants' place: one of the two is shown.
    column->insertWidget(column->indexOf(RadioGroupVariants) + 1, KindAnswerBox, 1);
    PanelControl->setMinimumWidth(DesignedLength(font(), 160));
    auto* sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    sideColumn->addWidget(new TScrollColumn(side, PanelControl, "ScrollPanelControl"), 1);
    sideColumn->addSpacing(6);
    sideColumn->addWidget(Bevel1);
    sideColumn->addWidget(LabelTime);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(side);
    SetDesignedMinimumSize(415, 530);
    SetClientSize(415, 530);

    // A learner without a mouse: the number of a variant, which its item begins with, picks it; Enter and
    // Space press "Далее". As shortcuts they come before the focused control, so the HTML view keeps only
    // its scrolling keys; a focused variant alone keeps Space, which picks it (TRadioGroup).
    for (int number = 1; number <= 9; ++number)
        AddShortcut({QKeySequence(Qt::Key_0 + number)}, [this, number] { VariantKeyPressed(number); });
    AddShortcut({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)},
                [this] { DefaultKeyPressed(false); });
    AddShortcut({QKeySequence(Qt::Key_Space)}, [this] { DefaultKeyPressed(true); });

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
    WatchLeavingTheWindow(*this, run_);

    // What the run says, shown here.
    connect(&run_, &TTestRun::Begun, this, [this] {
        Gauge1->SetMaxValue(run_.QuestionCount());
        ShowScore();
    });
    connect(&run_, &TTestRun::VariantsListed, this, [this] { ListVariants(); });
    connect(&run_, &TTestRun::QuestionShown, this, [this] { QuestionShown(); });
    connect(&run_, &TTestRun::QuestionNotShown, this, [this] { KeepWayOn(); });
    connect(&run_, &TTestRun::QualitativeQuestionNotShown, this, [this] { KeepWayOn(); });
    connect(&run_, &TTestRun::PickCounted, this, [this] { PickCounted(true); });
    connect(&run_, &TTestRun::PickNotCounted, this, [this] {
        // Nothing of the pick has counted: the learner picks again, the same item too.
        RadioGroupVariants->SetItemIndex(-1);
        RadioGroupVariants->setEnabled(true);
        KindAnswerBox->SetAnswering(true);
    });
    connect(&run_, &TTestRun::WaitingForOfficeChanged, this, [this](bool waiting) {
        if (!waiting) {
            busy_->End();
            return;
        }
        // No second pick while the office works on the first one's page.
        RadioGroupVariants->setEnabled(false);
        KindAnswerBox->SetAnswering(false);
        busy_->Begin(QFileInfo(run_.State().TestFileName).fileName());
    });
    connect(&run_, &TTestRun::DeliveringReportChanged, this, [this](bool delivering) {
        if (delivering)
            busy_->Begin(QFileInfo(run_.State().TestFileName).fileName());
        else
            busy_->End();
    });
    connect(&run_, &TTestRun::PagePrepared, this, [this](TPageKind page, const QString& path) {
        // Read into the view as well: the click then only makes it current.
        if (page == TPageKind::Question || page == TPageKind::CorrectAnswer)
            WebBrowser1->Preload(path);
    });
    connect(&run_, &TTestRun::PageSaveFailed, this, [this](TPageKind page) {
        if (page == TPageKind::Question || page == TPageKind::CorrectAnswer)
            ShowError(this, PageSaveFailedMessage);
    });
    connect(&run_, &TTestRun::ClockRead, this,
            [this](const TRunClockReading& reading) { ShowClock(reading); });
    connect(&run_, &TTestRun::ClockRunningChanged, this,
            [this](bool running) { TimerTime->SetEnabled(running); });
    // The clock ticks inside modal loops: the run ends only once the boxes open now have closed and the
    // code that opened them has gone on, so that no box is left hanging and no report is written twice.
    connect(&run_, &TTestRun::TimeLimitReached, this,
            [this] { CloseModalWindowsThen(this, [this] { run_.EndAtTimeLimit(); }); });
    connect(&run_, &TTestRun::TimeUpToTell, this, [this] {
        if (!run_.AnsweringQualitativeQuestion())
            ShowInformation(this, TimeUpMessage);
    });
    connect(&run_, &TTestRun::Ended, this, [this] { hide(); });
    connect(&run_, &TTestRun::NextLearner, this, [this] { BeginTest(); });
}

void TTestForm::BeginTest()
{
    setWindowTitle(run_.TestName());
    run_.EndPreviousRun();
    TApplication::ProcessMessages();
    // The program is ending at a logout or shutdown: nobody is there to sign in, and a sign-in box would
    // keep it from ending.
    if (run_.EndingWithTheProgram())
        return;
    TRunState& state = run_.State();
    run_.BeginSignIn();
    const bool signedIn =
        AskSignIn(QCoreApplication::translate("TestForm", "Введите свою фамилию и инициалы"),
                  TSignInField::LearnerName, state.LearnerName) &&
        AskSignIn(QCoreApplication::translate("TestForm", "Введите номер группы"), TSignInField::GroupNumber,
                  state.GroupNumber);
    if (!signedIn) {
        run_.CancelSignIn();
        return;
    }
    run_.Begin();
    BitBtnNextClick(this);
    show();
}

void TTestForm::BitBtnNextClick(QObject*)
{
    if (run_.Stopped())
        return;
    run_.NextTaken();
    BitBtnNext->setEnabled(false);
    TimerColor->SetEnabled(false);
    if (run_.AllAnswered()) {
        EndQuestions();
        return;
    }
    try {
        ShowNextQuestion();
    } catch (...) {
        KeepWayOn();
        throw;
    }
}

void TTestForm::ShowNextQuestion()
{
    run_.ShowNextQuestion();
}

void TTestForm::QuestionShown()
{
    WebBrowser1->Navigate(run_.State().PagePath);
    GroupBox1->setTitle(QuestionCaption(run_.State().CurrentQuestion));
    WebBrowser1->setAccessibleName(GroupBox1->title());
    // The items say only their numbers; a screen reader reads each with its text from the page.
    const QStringList spoken = SpokenVariants(WebBrowser1->ReadableText(), RadioGroupVariants->ItemCount());
    for (int position = 0; position < RadioGroupVariants->ItemCount(); ++position)
        RadioGroupVariants->SetItemAccessibleName(position, spoken[position]);
    RadioGroupVariants->setEnabled(true);
    KindAnswerBox->SetAnswering(true);
}

void TTestForm::ListVariants()
{
    RadioGroupVariants->ItemsClear();
    for (size_t position = 1; position <= run_.State().VariantOrder.size(); ++position)
        RadioGroupVariants->ItemsAdd(VariantItemText(static_cast<int32_t>(position)));
    // Tab runs as the learner reads: the page, the variants in order, "Далее". New items would come last.
    QWidget* previous = WebBrowser1;
    for (int position = 0; position < RadioGroupVariants->ItemCount(); ++position) {
        QWidget::setTabOrder(previous, RadioGroupVariants->ItemButton(position));
        previous = RadioGroupVariants->ItemButton(position);
    }
    QWidget::setTabOrder(previous, BitBtnNext);

    // A question of another kind is answered in the box, met afresh each time it comes.
    const TQuestion& question =
        run_.State().Test.Questions.at(static_cast<size_t>(run_.State().CurrentQuestion));
    const bool inBox = question.Kind != TQuestionKind::SingleAnswer;
    RadioGroupVariants->setVisible(!inBox);
    KindAnswerBox->setVisible(inBox);
    if (inBox)
        KindAnswerBox->ShowQuestion(question, run_.State().VariantOrder, {});
}

bool TTestForm::AnsweredInKindBox() const
{
    return !KindAnswerBox->isHidden();
}

void TTestForm::KindAnswerBoxAnswer(QObject*)
{
    if (!KindAnswerBox->Answering())
        return;
    const TTestRun::TPickResult answered =
        run_.Answer(KindAnswerBox->Answer(), [this] { return retryForm_->ShowModal() == TModalResult::Yes; });
    // "Да" leaves the answer as it stands for the learner to change it.
    if (answered.Outcome == TTestRun::TPickOutcome::Counted)
        PickCounted(answered.AnswerShown);
}

void TTestForm::DefaultKeyPressed(bool space)
{
    if (AnsweredInKindBox() && KindAnswerBox->Answering()) {
        auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
        if (space && focused && KindAnswerBox->isAncestorOf(focused))
            focused->click();
        else
            KindAnswerBox->ButtonAnswer()->click();
        return;
    }
    if (BitBtnNext->isEnabled())
        BitBtnNext->click();
}

void TTestForm::EndQuestions()
{
    hide();
    if (!run_.HasQualitativeQuestion()) {
        run_.Complete();
        return;
    }
    try {
        run_.AskQualitativeQuestion();
    } catch (...) {
        KeepWayOn();
        throw;
    }
}

void TTestForm::KeepWayOn()
{
    run_.OfferNextAgain();
    BitBtnNext->setEnabled(true);
    if (!isVisible())
        show();
}

void TTestForm::RadioGroupVariantsClick(QObject*)
{
    const int position = RadioGroupVariants->ItemIndex();
    const TTestRun::TPickResult pick =
        run_.Pick(position, [this] { return retryForm_->ShowModal() == TModalResult::Yes; });
    switch (pick.Outcome) {
    case TTestRun::TPickOutcome::Ignored:
    case TTestRun::TPickOutcome::AnswerComing:
        return;
    case TTestRun::TPickOutcome::Retrying:
        RadioGroupVariants->SetItemText(position, CrossedOutItem);
        RadioGroupVariants->SetItemAccessibleName(position, SpokenCrossedOutItem());
        [[fallthrough]];
    case TTestRun::TPickOutcome::CrossedOut:
        RadioGroupVariants->SetItemIndex(-1);
        return;
    case TTestRun::TPickOutcome::Counted:
        PickCounted(pick.AnswerShown);
        return;
    }
}

void TTestForm::PickCounted(bool answerShown)
{
    if (answerShown)
        WebBrowser1->Navigate(run_.State().PagePath);
    ShowScore();
    RadioGroupVariants->setEnabled(false);
    KindAnswerBox->SetAnswering(false);
    // A variant that a click focused takes the focus away with the list; the keys need it in the window.
    if (!focusWidget())
        WebBrowser1->setFocus(Qt::OtherFocusReason);
    BitBtnNext->setEnabled(true);
    TimerColor->SetEnabled(true);
}

void TTestForm::ShowScore()
{
    LabelCalc->SetCaption(run_.CalcText());
    LabelBalls->SetCaption(run_.PointsText());
    Gauge1->SetProgress(run_.AnsweredCount());
    LabelProgress->SetCaption(run_.ProgressText());
    const QString spokenScore = GroupBox3->title() + u' ' + run_.PointsText();
    GroupBox3->setAccessibleName(spokenScore);
    LabelBalls->setAccessibleName(spokenScore);
    LabelCalc->setAccessibleName(QCoreApplication::translate("TestForm", "Расчёт: ") +
                                 run_.CalcText().trimmed());
    Gauge1->setAccessibleDescription(run_.ProgressText());
    LabelProgress->setAccessibleName(QCoreApplication::translate("TestForm", "Пройдено: ") +
                                     run_.ProgressText());
}

void TTestForm::VariantKeyPressed(int number)
{
    if (AnsweredInKindBox()) {
        KindAnswerBox->ToggleNumber(number);
        return;
    }
    const int position = number - 1;
    if (RadioGroupVariants->isEnabled() && position < RadioGroupVariants->ItemCount())
        RadioGroupVariants->SetItemIndex(position);
}

void TTestForm::TimerTimeTimer(QObject*)
{
    run_.Tick();
}

void TTestForm::ShowClock(const TRunClockReading& reading)
{
    LabelTime->SetCaption(reading.Caption);
    LabelTime->setAccessibleName(reading.SpokenCaption);
    LabelTime->SetFontColor(reading.LastMinute ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
}

void TTestForm::EndWithTheProgram()
{
    run_.BeginEndingWithTheProgram();
    // As at the time limit: the boxes open now close first, and the code that opened them goes on. What
    // follows runs once they are gone.
    CloseModalWindowsThen(this, [&run = run_] { run.EndWithTheProgram(); });
}

void TTestForm::TimerColorTimer(QObject*)
{
    BitBtnNext->SetFontColor(IsBlack(BitBtnNext->FontColor()) ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void TTestForm::FormCloseQuery(QObject*, bool& CanClose)
{
    // Once the time limit has run out, also while the question was open, the run ends at the limit.
    CanClose = !run_.Stopped() &&
               AskConfirmation(this, QCoreApplication::translate("TestForm", "Прекратить тестирование?")) &&
               !run_.Stopped();
}

void TTestForm::FormClose(QObject*)
{
    run_.BreakOff();
}

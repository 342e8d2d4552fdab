// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/KachVoprosFormUnit.h"

#include <QCoreApplication>

#include <exception>

#include <QAbstractScrollArea>
#include <QVBoxLayout>

#include "run/PageBuilder.h"
#include "run/RunClock.h"
#include "run/RunWindowWatch.h"
#include "run/TestRun.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Font.h"
#include "toolkit/Glyphs.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/WrappingRow.h"

namespace {

constexpr int StripMargin = 8;

} // namespace

TKachVoprosForm::TKachVoprosForm(TTestRun& run)
    : Label1(new TLabel(this, "Label1")), GroupBox1(new TGroupBox(this, "GroupBox1")),
      GroupBox2(new TGroupBox(this, "GroupBox2")), MemoAnswer(new TMemo(GroupBox2, "MemoAnswer")),
      Panel1(new TPanel(this, "Panel1")), BitBtnOK(new TBitBtn(Panel1, "BitBtnOK")),
      BitBtnNext(new TBitBtn(Panel1, "BitBtnNext")), LabelTime(new TLabel(Panel1, "LabelTime")),
      TimerColor(new TTimer(this, "TimerColor")), MemoHTML(new TMemo(GroupBox2, "MemoHTML")),
      WebBrowser1(new TWebBrowser(GroupBox1, "WebBrowser1")), run_(run)
{
    setObjectName("KachVoprosForm");
    setWindowTitle(QCoreApplication::translate("QualitativeForm", "Теоретический вопрос"));
    SetPosition(TPosition::ScreenCenter);

    Label1->SetCaption(
        QCoreApplication::translate("QualitativeForm", "Дайте ответ на теоретический вопрос:"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(FontLike(font(), 19, true));
    Label1->setMinimumHeight(DesignedLength(font(), 33));

    Panel1->SetBevelOuter(TPanelBevel::None);
    GroupBox2->setTitle(QCoreApplication::translate("QualitativeForm", "Ответ:"));
    GroupBox1->setTitle(QCoreApplication::translate("QualitativeForm", "Вопрос:"));
    // The controls inside the frames are named by their frames' captions.
    MemoAnswer->setAccessibleName(GroupBox2->title());
    WebBrowser1->setAccessibleName(GroupBox1->title());

    MemoAnswer->SetWordWrap(true);
    MemoAnswer->SetLines({QStringLiteral("MemoAnswer")});

    MemoHTML->SetWordWrap(false);
    MemoHTML->SetLines(run_.ReportTemplate());
    MemoHTML->hide();

    BitBtnOK->SetKind(TBitBtnKind::Ok);
    BitBtnOK->setText(QCoreApplication::translate("QualitativeForm", "Закончить ответ"));
    BitBtnOK->setMinimumWidth(DesignedLength(font(), 145));
    BitBtnOK->SetDesignedHeight(25);

    BitBtnNext->setText(QCoreApplication::translate("QualitativeForm", "Далее  "));
    BitBtnNext->SetGlyph(NextArrowGlyph());
    BitBtnNext->SetLayout(TButtonLayout::GlyphRight);
    BitBtnNext->setFont(FontLike(font(), 13, true));
    BitBtnNext->setMinimumWidth(DesignedLength(font(), 146));
    BitBtnNext->SetDesignedHeight(25);
    // Every test run disables it before the window can show; it starts so, too.
    BitBtnNext->setEnabled(false);
    // Enter presses whichever of the two buttons is enabled, and they never are at once. In the answer,
    // where Enter makes a new line, Ctrl+Enter ends it.
    BitBtnNext->setDefault(true);
    AddShortcut({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, [this] {
        if (BitBtnOK->isEnabled())
            BitBtnOK->click();
    });

    LabelTime->SetCaption(QStringLiteral("0:00:00"));
    LabelTime->setAlignment(Qt::AlignCenter);
    QFont clock = LabelTime->font();
    clock.setBold(true);
    LabelTime->setFont(clock);
    // Drawn 31 high, the clock's text in the middle of that height; lower where the window is short.
    LabelTime->setMinimumSize(DesignedLength(font(), 160), LabelTime->sizeHint().height());
    LabelTime->setMaximumHeight(DesignedLength(font(), 31));
    LabelTime->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

    // As drawn: the heading on top, the question taking what the answer box (152 high) and the strip of
    // buttons and clock (55 high) under it leave.
    auto* questionFrame = new QVBoxLayout(GroupBox1);
    questionFrame->setContentsMargins(2, 2, 2, 2);
    questionFrame->addWidget(WebBrowser1);
    auto* answerFrame = new QVBoxLayout(GroupBox2);
    answerFrame->setContentsMargins(2, 2, 2, 2);
    answerFrame->addWidget(MemoAnswer);
    // No higher than drawn, lower on a screen that has not the room.
    GroupBox2->setMaximumHeight(DesignedLength(font(), 152));
    // On a short screen the question and the answer scroll rather than push the strip off the window: each
    // keeps a line at least.
    for (QAbstractScrollArea* text : std::initializer_list<QAbstractScrollArea*>{WebBrowser1, MemoAnswer})
        text->setMinimumHeight(text->fontMetrics().lineSpacing() + 2 * text->frameWidth() + 8);
    // The clock goes under the buttons on a screen too narrow for the three side by side.
    auto* strip = new TWrappingRow(StripMargin);
    Panel1->setLayout(strip);
    strip->setContentsMargins(StripMargin, 0, StripMargin, 0);
    strip->SetPreferredHeight(DesignedLength(font(), 55));
    strip->addWidget(BitBtnOK, 0);
    strip->addWidget(BitBtnNext, 0);
    strip->addStretch();
    strip->addWidget(LabelTime, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Label1);
    layout->addWidget(GroupBox1, 1);
    layout->addWidget(GroupBox2);
    layout->addWidget(Panel1);
    SetDesignedMinimumSize(510, 370);
    SetClientSize(740, 570);

    TimerColor->SetInterval(250);
    TimerColor->SetEnabled(false);

    BitBtnOK->OnClick = [this] { BitBtnOKClick(BitBtnOK); };
    BitBtnNext->OnClick = [this] { BitBtnNextClick(BitBtnNext); };
    TimerColor->OnTimer = [this] { TimerColorTimer(TimerColor); };
    // The test window hides as this one shows: the learner's keys must come here at once.
    OnShow = [this] {
        activateWindow();
        raise();
    };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(this, canClose); };
    OnClose = [this] { FormClose(this); };
    WatchLeavingTheWindow(*this, run_);

    // The answer as typed is the run's, for its journal and report whenever the run ends.
    connect(MemoAnswer, &QPlainTextEdit::textChanged, this,
            [this] { run_.SetQualitativeAnswer(MemoAnswer->Text()); });
    // What the run says, shown here.
    connect(&run_, &TTestRun::Begun, this, [this] { BitBtnNext->setEnabled(false); });
    connect(&run_, &TTestRun::ClockRead, this,
            [this](const TRunClockReading& reading) { ShowClock(reading); });
    connect(&run_, &TTestRun::PagePrepared, this, [this](TPageKind page, const QString& path) {
        if (page == TPageKind::Qualitative)
            WebBrowser1->Preload(path);
    });
    connect(&run_, &TTestRun::PageSaveFailed, this, [this](TPageKind page) {
        if (page == TPageKind::Qualitative || page == TPageKind::QualitativeAnswer)
            ShowError(this, PageSaveFailedMessage);
    });
    connect(&run_, &TTestRun::QualitativeQuestionComing, this, [this] {
        BitBtnOK->setEnabled(true);
        BitBtnNext->setEnabled(false);
        TimerColor->SetEnabled(false);
        MemoAnswer->LinesClear();
        MemoAnswer->setReadOnly(false);
    });
    // The learner goes on only once the model answer is there to read, or its failure has been told.
    connect(&run_, &TTestRun::QualitativeAnswerShown, this, [this] {
        WebBrowser1->Navigate(run_.State().PagePath);
        OfferNext();
    });
    connect(&run_, &TTestRun::QualitativeAnswerNotShown, this, [this] { OfferNext(); });
    connect(&run_, &TTestRun::QualitativeQuestionShown, this, [this] {
        WebBrowser1->Navigate(run_.State().PagePath);
        show();
        MemoAnswer->setFocus();
    });
    connect(&run_, &TTestRun::TimeUpToTell, this, [this] {
        if (run_.AnsweringQualitativeQuestion())
            ShowInformation(this, TimeUpMessage);
    });
    connect(&run_, &TTestRun::Ended, this, [this] {
        TimerColor->SetEnabled(false);
        hide();
    });
}

void TKachVoprosForm::BitBtnOKClick(QObject*)
{
    if (run_.Stopped())
        return;
    // The time limit may run out while the question is open: the answer then goes into the report as
    // typed, without being accepted.
    if (!AskConfirmation(this, QCoreApplication::translate("QualitativeForm", "Принять ответ?")) ||
        run_.Stopped()) {
        MemoAnswer->setFocus();
        return;
    }
    MemoAnswer->setReadOnly(true);
    BitBtnOK->setEnabled(false);
    run_.AcceptQualitativeAnswer();
}

void TKachVoprosForm::OfferNext()
{
    BitBtnNext->setEnabled(true);
    BitBtnNext->setFocus();
    TimerColor->SetEnabled(true);
}

void TKachVoprosForm::BitBtnNextClick(QObject*)
{
    if (run_.Stopped())
        return;
    TimerColor->SetEnabled(false);
    hide();
    run_.Complete();
}

void TKachVoprosForm::FormCloseQuery(QObject*, bool& CanClose)
{
    // Once the time limit has run out, also while the question was open, the run ends at the limit.
    if (run_.Stopped())
        CanClose = false;
    else if (!run_.QualitativeAnswerAccepted())
        CanClose = AskConfirmation(
                       this, QCoreApplication::translate("QualitativeForm", "Прекратить тестирование?")) &&
                   !run_.Stopped();
}

void TKachVoprosForm::FormClose(QObject*)
{
    TimerColor->SetEnabled(false);
    // The run is over whatever becomes of its report: a failed report is shown, and the window still
    // goes, leaving the intro window alone on screen rather than beside a run that has ended.
    try {
        run_.BreakOff();
    } catch (const std::exception& failure) {
        ShowException(failure);
    }
}

void TKachVoprosForm::TimerColorTimer(QObject*)
{
    BitBtnNext->SetFontColor(IsBlack(BitBtnNext->FontColor()) ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

void TKachVoprosForm::ShowClock(const TRunClockReading& reading)
{
    LabelTime->SetCaption(reading.Caption);
    LabelTime->setAccessibleName(reading.SpokenCaption);
    LabelTime->SetFontColor(reading.LastMinute ? QColor(255, 0, 0) : palette().color(QPalette::WindowText));
}

void TKachVoprosForm::GenerateReport(TRunEnd end)
{
    run_.GenerateReport(end);
}

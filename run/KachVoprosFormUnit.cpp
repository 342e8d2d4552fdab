#include "run/KachVoprosFormUnit.h"

#include <algorithm>
#include <exception>

#include <QDir>
#include <QSysInfo>

#include "app/IntroUnit.h"
#include "app/Program.h"
#include "report/QualitativeQuestionText.h"
#include "report/ReportFile.h"
#include "report/ReportsFolder.h"
#include "report/RunRecord.h"
#include "report/ReportTemplate.h"
#include "report/ReportText.h"
#include "report/ScoreFormat.h"
#include "run/PageBuilder.h"
#include "run/RunClock.h"
#include "run/Scoring.h"
#include "run/TestFormUnit.h"
#include "toolkit/Align.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Font.h"
#include "toolkit/Glyphs.h"
#include "toolkit/MessageBoxes.h"

namespace {

constexpr int StripMargin = 8;

} // namespace

TKachVoprosForm::TKachVoprosForm(TProgram& program)
    : Label1(new TLabel(this, "Label1")), GroupBox1(new TGroupBox(this, "GroupBox1")),
      GroupBox2(new TGroupBox(this, "GroupBox2")), MemoAnswer(new TMemo(GroupBox2, "MemoAnswer")),
      Panel1(new TPanel(this, "Panel1")), BitBtnOK(new TBitBtn(Panel1, "BitBtnOK")),
      BitBtnNext(new TBitBtn(Panel1, "BitBtnNext")), LabelTime(new TLabel(Panel1, "LabelTime")),
      TimerColor(new TTimer(this, "TimerColor")), MemoHTML(new TMemo(GroupBox2, "MemoHTML")),
      WebBrowser1(new TWebBrowser(GroupBox1, "WebBrowser1")), program_(program)
{
    setObjectName("KachVoprosForm");
    setWindowTitle(QString::fromUtf8("Теоретический вопрос"));
    resize(740, 570);
    setMinimumSize(510, 370);
    SetPosition(TPosition::ScreenCenter);

    Label1->SetCaption(QString::fromUtf8("Дайте ответ на теоретический вопрос:"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont heading = Label1->font();
    heading.setPixelSize(19);
    heading.setBold(true);
    Label1->setFont(heading);
    Label1->resize(width(), 33);

    Panel1->SetBevelOuter(TPanelBevel::None);
    Panel1->resize(width(), 55);
    GroupBox2->setTitle(QString::fromUtf8("Ответ:"));
    GroupBox2->resize(width(), 152);
    GroupBox1->setTitle(QString::fromUtf8("Вопрос:"));

    SetAlign(Label1, TAlign::Top);
    // The strip is aligned first so that it takes the very bottom and the answer box stands above it.
    SetAlign(Panel1, TAlign::Bottom);
    SetAlign(GroupBox2, TAlign::Bottom);
    SetAlign(GroupBox1, TAlign::Client);
    SetAlign(WebBrowser1, TAlign::Client);

    MemoAnswer->SetWordWrap(true);
    MemoAnswer->SetLines({QStringLiteral("MemoAnswer")});
    SetAlign(MemoAnswer, TAlign::Client);

    MemoHTML->SetWordWrap(false);
    MemoHTML->SetLines(reportTemplateLines());
    MemoHTML->hide();

    BitBtnOK->SetKind(TBitBtnKind::Ok);
    BitBtnOK->setText(QString::fromUtf8("Закончить ответ"));
    BitBtnOK->setGeometry(StripMargin, 15, 145, 25);
    SetAnchors(BitBtnOK, TAnchor::Left | TAnchor::Bottom);

    BitBtnNext->setText(QString::fromUtf8("Далее  "));
    BitBtnNext->SetGlyph(NextArrowGlyph());
    BitBtnNext->SetLayout(TButtonLayout::GlyphRight);
    BitBtnNext->setFont(MakeFont("MS Sans Serif", 13, true));
    BitBtnNext->setGeometry(StripMargin + 145 + StripMargin, 15, 146, 25);
    // Every test run disables it before the window can show; it starts so, too.
    BitBtnNext->setEnabled(false);
    // Enter presses whichever of the two buttons is enabled, and they never are at once. In the answer,
    // where Enter makes a new line, Ctrl+Enter ends it.
    BitBtnNext->setDefault(true);
    SetAnchors(BitBtnNext, TAnchor::Left | TAnchor::Bottom);
    AddShortcut({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}, [this] {
        if (BitBtnOK->isEnabled())
            BitBtnOK->click();
    });

    LabelTime->SetCaption(QStringLiteral("0:00:00"));
    LabelTime->setAlignment(Qt::AlignCenter);
    QFont clock = LabelTime->font();
    clock.setBold(true);
    LabelTime->setFont(clock);
    LabelTime->setGeometry(Panel1->width() - StripMargin - 160, 12, 160, 31);
    SetAnchors(LabelTime, TAnchor::Right | TAnchor::Bottom);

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
}

void TKachVoprosForm::BitBtnOKClick(QObject*)
{
    if (program_.State.RunStopped)
        return;
    // The time limit may run out while the question is open: the answer then goes into the report as
    // typed, without being accepted.
    if (!AskConfirmation(this, QString::fromUtf8("Принять ответ?")) || program_.State.RunStopped) {
        MemoAnswer->setFocus();
        return;
    }
    MemoAnswer->setReadOnly(true);
    BitBtnOK->setEnabled(false);
    BitBtnNext->setEnabled(true);
    BitBtnNext->setFocus();
    TimerColor->SetEnabled(true);
    program_.TestForm->TimerTime->SetEnabled(false);

    TRunState& state = program_.State;
    const TAdditionalQuestion& item =
        state.AdditionalQuestions.Items.at(static_cast<size_t>(state.CurrentQuestion));
    try {
        BuildPage(state, QualitativeAnswerPagePieces(item),
                  [this](const QString&) { ShowError(this, PageSaveFailedMessage); });
    } catch (...) {
        // The answer is accepted whatever became of its page.
        WriteJournal();
        throw;
    }
    WebBrowser1->Navigate(state.PagePath);
    WriteJournal();
}

void TKachVoprosForm::BitBtnNextClick(QObject*)
{
    if (program_.State.RunStopped)
        return;
    TimerColor->SetEnabled(false);
    hide();
    try {
        GenerateReport(TRunEnd::Completed);
    } catch (...) {
        // Every window is hidden by now: the intro window gives the user a way on.
        program_.IntroForm->show();
        throw;
    }
    program_.TestForm->BeginTest();
}

void TKachVoprosForm::FormCloseQuery(QObject*, bool& CanClose)
{
    // Once the time limit has run out, also while the question was open, the run ends at the limit.
    if (program_.State.RunStopped)
        CanClose = false;
    else if (!BitBtnNext->isEnabled())
        CanClose = AskConfirmation(this, QString::fromUtf8("Прекратить тестирование?")) &&
                   !program_.State.RunStopped;
}

void TKachVoprosForm::FormClose(QObject*)
{
    TimerColor->SetEnabled(false);
    // The run is over: its clock must not run out at the intro window.
    program_.TestForm->TimerTime->SetEnabled(false);
    CloseOpenDocuments(program_.State);
    program_.IntroForm->show();
    // The run is over whatever becomes of its report: a failed report is shown, and the window still
    // goes, leaving the intro window alone on screen rather than beside a run that has ended.
    try {
        GenerateReport(TRunEnd::BrokenOff);
    } catch (const std::exception& failure) {
        ShowException(failure);
    }
}

void TKachVoprosForm::TimerColorTimer(QObject*)
{
    BitBtnNext->SetFontColor(IsBlack(BitBtnNext->FontColor()) ? QColor(255, 0, 0) : QColor(0, 0, 0));
}

bool TKachVoprosForm::qualitativeQuestionAsked() const
{
    // Accepted in this run (every run disables the next button before it starts), or still being
    // answered in the window that is closing. A run broken off in the test window is neither, and its
    // CurrentQuestion names a multiple-choice question.
    return program_.State.AdditionalQuestions.Present && (BitBtnNext->isEnabled() || isVisible());
}

TRunRecord TKachVoprosForm::RecordOfRun(TRunEnd end, TReportValues& values)
{
    const TRunState& state = program_.State;
    values = TReportValues{};
    values.TestName = program_.TestForm->windowTitle();
    values.LearnerName = state.LearnerName;
    values.GroupNumber = state.GroupNumber;
    values.Points = ScoreText(state.Points, program_.RegionalSettings.DecimalSeparator());
    const QDateTime ended = program_.Now();
    // A run its time limit ended took the whole limit, however late a tick of the clock found that out.
    const QDateTime spentUntil =
        end == TRunEnd::TimeUp ? TimeLimitEnd(state.StartTime, state.Test.TimeLimitMinutes) : ended;
    // Under a time limit the clock shows the time left; the report says the time spent.
    values.TimeText = end == TRunEnd::TimeUp
                          ? program_.RegionalSettings.FormatElapsed(state.StartTime, spentUntil)
                          : program_.TestForm->ElapsedTimeText();
    values.TimeRanOut = end == TRunEnd::TimeUp;
    values.AttemptStates = AttemptStatesOf(state.Test);
    if (qualitativeQuestionAsked()) {
        if (const TAdditionalQuestion* item =
                QualitativeItemAt(state.AdditionalQuestions, state.CurrentQuestion)) {
            values.QualitativeShown = true;
            values.QualitativeQuestion = ReadQualitativeQuestionText(*state.WordApp, state.TestFileName,
                                                                     state.DocumentPassword, *item);
            values.Answer = MemoAnswer->Text();
        }
    }
    values.DateText = program_.RegionalSettings.FormatShortDate(ended.date());

    TRunRecord record;
    record.TestName = values.TestName;
    record.TestFile = state.TestFileName;
    record.LearnerName = values.LearnerName;
    record.GroupNumber = values.GroupNumber;
    // The number the score box shows, never read back from its text: that text follows the regional
    // settings, the record does not.
    record.Score = ShownScoreValue(state.Points);
    record.ScoreText = values.Points;
    record.TimeSpentText = values.TimeText;
    record.TimeSpentSeconds = std::max<qint64>(0, state.StartTime.secsTo(spentUntil));
    record.Started = state.StartTime;
    record.Ended = ended;
    record.Host = QSysInfo::machineHostName();
    record.End = end;
    record.Questions = QuestionOutcomesOf(state.Test);
    record.NotRightAtOnce = NotRightAtOnceOf(state.Test);
    record.QualitativeShown = values.QualitativeShown;
    record.QualitativeQuestion = values.QualitativeQuestion;
    record.Answer = values.Answer;
    return record;
}

void TKachVoprosForm::WriteJournal()
{
    // The journal never stands in the learner's way: what keeps it from being written is logged.
    try {
        TReportValues values;
        TRunRecord record = RecordOfRun(TRunEnd::BrokenOff, values);
        // The clock's caption lags up to a tick behind; the journal says the time spent up to its writing.
        record.TimeSpentText =
            program_.RegionalSettings.FormatElapsed(program_.State.StartTime, record.Ended);
        program_.Journal.Write(record);
    } catch (const std::exception& failure) {
        qWarning("The run's journal was not written: %s", failure.what());
    }
}

void TKachVoprosForm::GenerateReport(TRunEnd end)
{
    OpenReport(WriteReport(end));
}

QString TKachVoprosForm::WriteReport(TRunEnd end)
{
    const TRunState& state = program_.State;
    TReportValues values;
    const TRunRecord record = RecordOfRun(end, values);
    // The program's own directory goes when it ends: a report the folder cannot take is kept in the user's
    // private folder.
    const TReportsPlace place = ReportsPlace(program_.ReportsFolder, state.tempDir());
    const TDeliveredReport delivered =
        DeliverReport(place.Folder, place.Fallback, state.LearnerName, FillReport(MemoHTML->Lines(), values),
                      record, program_.RegionalSettings);
    // The report is on disk: the journal has done its work.
    program_.Journal.Remove();
    if (!delivered.FallbackReason.isEmpty())
        ShowError(reportBoxOwner(),
                  QString::fromUtf8("Не удалось записать отчет в папку «%1»: %2\nОтчет сохранен в «%3».")
                      .arg(QDir::toNativeSeparators(place.Folder), delivered.FallbackReason,
                           QDir::toNativeSeparators(delivered.Written.ReportPath)));
    if (!delivered.ClassTableFailure.isEmpty())
        ShowError(
            reportBoxOwner(),
            QString::fromUtf8("Не удалось обновить сводную таблицу: %1").arg(delivered.ClassTableFailure));
    return delivered.Written.ReportPath;
}

void TKachVoprosForm::OpenReport(const QString& reportPath)
{
    // Nobody is at the computer to read it when the program ends at a logout or shutdown.
    if (!program_.EndingBySignal)
        program_.Shell->Open(reportPath);
}

QWidget* TKachVoprosForm::reportBoxOwner() const
{
    for (QWidget* window :
         {static_cast<QWidget*>(program_.IntroForm), static_cast<QWidget*>(program_.TestForm),
          static_cast<QWidget*>(const_cast<TKachVoprosForm*>(this))})
        if (window && window->isVisible())
            return window;
    return nullptr;
}

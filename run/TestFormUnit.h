#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/Bevel.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/Gauge.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioGroup.h"
#include "system/RandomGenerator.h"
#include "toolkit/Timer.h"
#include "toolkit/WebBrowser.h"

struct TProgram;
struct TRunClockReading;

// The test window: one question page at a time, the variant list, the score and its making, the
// progress, and the run clock.
class TTestForm : public TForm
{
    Q_OBJECT

public:
    explicit TTestForm(TProgram& program);

    TGroupBox* GroupBox1;
    TWebBrowser* WebBrowser1;
    TPanel* PanelControl;
    TGroupBox* GroupBox3;
    TLabel* LabelCalc;
    TLabel* LabelBalls;
    TRadioGroup* RadioGroupVariants;
    TBitBtn* BitBtnNext;
    TGauge* Gauge1;
    TLabel* LabelProgress;
    TBevel* Bevel1;
    TLabel* LabelTime;
    TTimer* TimerColor;
    TTimer* TimerTime;

    // Starts a test run of the loaded test: the sign-in, the resets, the first page, the window shown.
    void BeginTest();
    // Builds and shows the page with the current question and its correct answer.
    void ShowAnswer();
    // The program ends at a logout, a shutdown or Ctrl+C: a run on screen ends as if its window had been
    // closed and the stop confirmed (its report written, not opened), then the office goes and the program
    // ends.
    void EndWithTheProgram();
    // The run's elapsed time as the clock read it last, also while the clock shows the time left.
    QString ElapsedTimeText() const { return elapsedTimeText_; }

    void BitBtnNextClick(QObject* Sender);
    void RadioGroupVariantsClick(QObject* Sender);
    void TimerTimeTimer(QObject* Sender);
    void TimerColorTimer(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender);

private:
    // Show a question: the next unanswered one after CurrentQuestion.
    void ShowNextQuestion();
    // Every question answered right: the qualitative question, or the report and the next learner.
    void EndQuestions();
    void ShowQualitativeQuestion();
    // The key of the variant numbered `number` (from 1) picks it as a click on it does, while a pick is
    // awaited.
    void VariantKeyPressed(int number);
    // After a page that could not be built: the test window on screen, and "Далее" to try again, so
    // that the learner is never left without a window or a way on.
    void KeepWayOn();
    // The run clock of this window and of the qualitative question window.
    void ShowClock(const TRunClockReading& reading);
    // The time limit has run out: the clock stops, the learner's clicks no longer count, open boxes
    // close, and the run ends once they have.
    void StopAtTimeLimit();
    // Ends the run at its time limit as a run broken off, in the window the learner is in: the box, the
    // report, then the next sign-in.
    void EndAtTimeLimit();
    // The next question's page, built while the learner reads the one shown: "Далее" then only shows it.
    void PrepareNextPage();
    // The first question's page, built while the learner signs in.
    void PrepareFirstPage(uint64_t run);
    // The correct answer to question `question`, built while the retry dialog asks about a wrong pick:
    // every answer but "Да" shows it, and after "Да" the next wrong pick does.
    void PrepareCorrectAnswerPage(uint64_t run, int32_t question);
    enum class TPageKind
    {
        Question,
        CorrectAnswer,
        Qualitative, // the question is then the item drawn
    };
    // Question `question`'s page or its correct answer, or the qualitative question's (drawn), built ahead
    // into prepared_.
    void PreparePageAhead(TPageKind kind, int32_t question);
    // A page built ahead that no click will show: the run ended or starts anew.
    void DropPreparedPage();

    TProgram& program_;
    QString elapsedTimeText_;
    // The page shown next, built ahead in run `Run`.
    struct TPreparedPage
    {
        uint64_t Run = 0;
        TPageKind Kind = TPageKind::Question;
        int32_t Question = -1;
        std::vector<int32_t> VariantOrder;
        // The generator as it was before the page's draws: a page nobody sees leaves no trace.
        TRandomGenerator DrawsBefore;
    };
    // The page built ahead, moved to PagePath, when it is the one now wanted (the qualitative page is
    // wanted whichever item it drew); one that is not is dropped, its draws given back.
    std::optional<TPreparedPage> TakePreparedPage(TPageKind kind, int32_t question);
    uint64_t run_ = 0; // counts the runs, sign-ins included
    bool signingIn_ = false;
    std::optional<TPreparedPage> prepared_;
};

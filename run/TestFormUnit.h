// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/Bevel.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/Gauge.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioGroup.h"
#include "toolkit/Timer.h"
#include "toolkit/WebBrowser.h"

class TBusyIndicator;
class TKindAnswerBox;
class TRetryForm;
class TTestRun;
struct TRunClockReading;

// The test window: one question page at a time, the variant list, the score and its making, the
// progress, and the run clock, as the run says; the learner's picks and clicks go to the run.
class TTestForm : public TForm
{
    Q_OBJECT

public:
    explicit TTestForm(TTestRun& run);
    // The dialog that asks about a first wrong pick, created after this window.
    void SetRetryDialog(TRetryForm& retryForm) { retryForm_ = &retryForm; }

    TGroupBox* GroupBox1;
    TWebBrowser* WebBrowser1;
    TPanel* PanelControl;
    TGroupBox* GroupBox3;
    TLabel* LabelCalc;
    TLabel* LabelBalls;
    TRadioGroup* RadioGroupVariants;
    // In the variant list's place for a question of another kind.
    TKindAnswerBox* KindAnswerBox;
    TBitBtn* BitBtnNext;
    TGauge* Gauge1;
    TLabel* LabelProgress;
    TBevel* Bevel1;
    TLabel* LabelTime;
    TTimer* TimerColor;
    TTimer* TimerTime;

    // Starts a test run of the loaded test: the sign-in, the resets, the first page, the window shown.
    void BeginTest();
    // The program ends at a logout, a shutdown or Ctrl+C: a run on screen ends as if its window had been
    // closed and the stop confirmed (its report written, not opened), then the office goes and the program
    // ends.
    void EndWithTheProgram();

    void BitBtnNextClick(QObject* Sender);
    void RadioGroupVariantsClick(QObject* Sender);
    void KindAnswerBoxAnswer(QObject* Sender);
    void TimerTimeTimer(QObject* Sender);
    void TimerColorTimer(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender);

private:
    // Show a question: the next unanswered one after CurrentQuestion.
    void ShowNextQuestion();
    // The question's page has come: the page, its caption and its variants.
    void QuestionShown();
    // A pick has counted: the score, "Далее", and the correct answer's page when it was shown.
    void PickCounted(bool answerShown);
    // Every question answered right: the qualitative question, or the report and the next learner.
    void EndQuestions();
    // The key of the variant numbered `number` (from 1) picks it as a click on it does, while a pick is
    // awaited.
    void VariantKeyPressed(int number);
    // Enter, or Space away from a check box of the answer: "Ответить" while an answer of another kind is
    // awaited, else "Далее".
    void DefaultKeyPressed(bool space);
    // Whether the current question is answered in KindAnswerBox.
    bool AnsweredInKindBox() const;
    // After a page that could not be built: the test window on screen, and "Далее" to try again, so
    // that the learner is never left without a window or a way on.
    void KeepWayOn();
    // The variant list of the current question, none of it crossed out.
    void ListVariants();
    // The score, its making and the progress as the run has them.
    void ShowScore();
    void ShowClock(const TRunClockReading& reading);

    TTestRun& run_;
    TRetryForm* retryForm_ = nullptr;
    // While the office builds a page that the learner waits for.
    TBusyIndicator* busy_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/RunState.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"
#include "toolkit/Panel.h"
#include "toolkit/Timer.h"
#include "toolkit/WebBrowser.h"

class TTestRun;
struct TRunClockReading;

// The qualitative question at the end of a test run, answered in free text and then shown with its
// model answer, as the run says; its hidden memo shows the report template that the run fills, and
// GenerateReport has the run write the report.
class TKachVoprosForm : public TForm
{
    Q_OBJECT

public:
    explicit TKachVoprosForm(TTestRun& run);

    TLabel* Label1;
    TGroupBox* GroupBox1;
    TGroupBox* GroupBox2;
    TMemo* MemoAnswer;
    TPanel* Panel1;
    TBitBtn* BitBtnOK;
    TBitBtn* BitBtnNext;
    TLabel* LabelTime;
    TTimer* TimerColor;
    TMemo* MemoHTML;
    TWebBrowser* WebBrowser1;

    // Writes the report of the test run that ends, with its record and the class table, and opens it with
    // the shell.
    void GenerateReport(TRunEnd end);

    void BitBtnOKClick(QObject* Sender);
    void BitBtnNextClick(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender);
    void TimerColorTimer(QObject* Sender);

private:
    // "Далее" offered, blinking, with the focus.
    void OfferNext();
    void ShowClock(const TRunClockReading& reading);

    TTestRun& run_;
};

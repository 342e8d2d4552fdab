#pragma once

#include "model/RunState.h"
#include "report/ReportText.h"
#include "report/RunRecord.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"
#include "toolkit/Panel.h"
#include "toolkit/Timer.h"
#include "toolkit/WebBrowser.h"

struct TProgram;

// The qualitative question at the end of a test run, answered in free text and then shown with its
// model answer; its hidden memo holds the report template, and GenerateReport writes every run's report.
class TKachVoprosForm : public TForm
{
    Q_OBJECT

public:
    explicit TKachVoprosForm(TProgram& program);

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
    // The two halves of GenerateReport, for an end that tells the learner something in between: the
    // report written (its path returned), then handed to the shell.
    QString WriteReport(TRunEnd end);
    void OpenReport(const QString& reportPath);
    // Writes the run's journal: what its report would hold if the run ended now.
    void WriteJournal();

    void BitBtnOKClick(QObject* Sender);
    void BitBtnNextClick(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender);
    void TimerColorTimer(QObject* Sender);

private:
    bool qualitativeQuestionAsked() const;
    // The report's values and the record of the run as it stands, ended as `end`.
    TRunRecord RecordOfRun(TRunEnd end, TReportValues& values);
    // A box about the report belongs to the window on screen, whichever that is by now.
    QWidget* reportBoxOwner() const;

    TProgram& program_;
};

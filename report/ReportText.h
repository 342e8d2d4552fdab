// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "model/RunState.h"
#include "model/TestModel.h"
#include "report/Run.h"
#include "system/RegionalSettings.h"

// What one report shows: a view of the run (ReportValuesOf).
struct TReportValues
{
    QString TestName; // the test window's caption
    QString LearnerName;
    QString GroupNumber;
    QString Points;   // already formatted: "3,75"
    QString TimeText; // the time label's caption: "0:12:41"
    // How the run ended: a run its time limit ended, or one broken off (by the learner, or by the program's
    // end), says so in a paragraph of its own under the score.
    TRunEnd End = TRunEnd::Completed;
    std::vector<uint8_t> AttemptStates; // of the questions the run asked, in the test's order
    // The test's numbers (from 1) of those questions when the run asked only some of the test's questions
    // (drawn from its pools); empty when it asked them all, which are then numbered 1, 2, ... in order.
    std::vector<int32_t> QuestionNumbers;
    // The test's numbers of those questions that the run ended before showing: they are listed apart, and
    // not among those not answered right at once.
    std::vector<int32_t> NotShown;
    // The answers of the other kinds than one right variant that were wrong, each "№2: «Лондон»" with the
    // first answer sent; a paragraph of their own under the questions not answered right at once.
    QStringList WrongAnswers;
    // False without a qualitative block, and for a run broken off before its qualitative question was
    // asked: the two labels are then removed and their paragraphs stay, empty.
    bool QualitativeShown = false;
    QString QualitativeQuestion; // the question's plain text, its paragraph marks as carriage returns
    QString Answer;              // as typed, lines separated by CR LF
    QString DateText;
    // How often and how long the learner left the run's window: a line under the time when ever.
    int32_t FocusLosses = 0;
    int64_t FocusLostSeconds = 0;
};

// What the report of `run` shows, its date in the regional settings.
TReportValues ReportValuesOf(const TRun& run, const TRegionalSettings& regionalSettings);

// Of the questions the run asks.
std::vector<uint8_t> AttemptStatesOf(const TTest& test);
// TReportValues::QuestionNumbers of the run.
std::vector<int32_t> DrawnQuestionNumbersOf(const TTest& test);

// "1 раз", "3 раза", "5 раз", "21 раз": the word in the form that Russian takes after the number.
QString TimesText(int32_t count);
// "0:01:12"
QString DurationText(int64_t seconds);
// "3 раза, всего 0:01:12"; empty for a run whose window was never left.
QString FocusLossText(int32_t count, int64_t seconds);

// The numbers (from 1) of the questions not answered right at the first attempt, ascending and separated by
// ", "; "на все - с первого раза" when there are none. Given the test's numbers of the questions asked
// (TReportValues::QuestionNumbers), those are listed, and said to be the test's numbers: with questions left
// out by the draw they have gaps, and no longer count the questions the learner was asked.
// Questions never shown (`notShown`, the test's numbers) are left out: "на все показанные - с первого
// раза" then, when none is left, or "ни один вопрос не был показан" when none was.
QString QuestionNumbersText(const std::vector<uint8_t>& attemptStates,
                            const std::vector<int32_t>& questionNumbers = {},
                            const std::vector<int32_t>& notShown = {});
// The numbers of the questions never shown, as QuestionNumbersText numbers them; empty when every question
// was shown.
QString NotShownNumbersText(size_t asked, const std::vector<int32_t>& questionNumbers,
                            const std::vector<int32_t>& notShown);

// The template's lines, each followed by a line break, with every value inserted as text right behind its
// label: "&", "<" and ">" written as character references, nothing else changed, line breaks included.
// Each label is looked for only behind the value inserted before it, so a value that happens to hold a
// later label ("Date" in an answer) never takes that label's value. Throws std::runtime_error when the
// template lacks a label.
QString FillReport(const QStringList& templateLines, const TReportValues& values);

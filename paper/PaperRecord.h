// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QDateTime>
#include <QString>

#include "model/TestModel.h"
#include "paper/PaperDraw.h"
#include "report/RunRecord.h"
#include "system/RegionalSettings.h"

// A paper's answers as the teacher types them from the sheet.
struct TPaperAnswers
{
    QString LearnerName;
    QString GroupNumber;
    int32_t Variant = 0; // from 1
    // The number written under each question of the variant, in the paper's order; 0: not answered.
    std::vector<int32_t> Chosen;
};

// The test a paper was printed from, as its records name it.
struct TPaperTest
{
    QString Name;
    QString File;
    TTest Test;
    TAdditionalQuestions AdditionalQuestions;
    uint32_t Seed = 0;
};

// Why the answers do not fit the paper they name (no such variant, a number beyond a question's variants,
// no name), in the teacher's words; nothing when they fit.
std::optional<QString> PaperAnswersProblem(const TPaperTest& test, const TPaperAnswers& answers);

// The paper's record, scored as a run answered at once: a question answered right gives its worth, one
// answered wrong or not at all gives nothing, and nothing is retried on paper. Its questions are those of
// its variant, in the test's order, as a run's; `entered` is its time, and `runId` names it.
TRunRecord PaperRunRecord(const TPaperTest& test, const TPaperAnswers& answers, const QDateTime& entered,
                          const QString& runId, const TRegionalSettings& regionalSettings);

// The answers a paper's record keeps.
TPaperAnswers PaperAnswersOf(const TRunRecord& record);

// The report beside the paper's record: what was entered and how each question fared.
QString PaperReportText(const TPaperTest& test, const TRunRecord& record);

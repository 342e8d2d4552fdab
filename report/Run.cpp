// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Run.h"

#include <algorithm>

// Answers questions about a run's outcomes and numbering, also for records that hold no question
// numbers.
int32_t AnsweredCount(const TRun& run)
{
    return static_cast<int32_t>(
        std::count_if(run.Questions.begin(), run.Questions.end(),
                      [](TQuestionOutcome outcome) { return outcome != TQuestionOutcome::NotFinished; }));
}

int32_t RightAtOnceCount(const TRun& run)
{
    return static_cast<int32_t>(
        std::count(run.Questions.begin(), run.Questions.end(), TQuestionOutcome::RightAtOnce));
}

int32_t TestNumberOfAsked(const TRun& record, size_t asked)
{
    // Stored numbers count only when there is one per question; otherwise index 2 gives number 3.
    return record.QuestionNumbers.size() == record.Questions.size() ? record.QuestionNumbers[asked]
                                                                    : static_cast<int32_t>(asked + 1);
}

bool QuestionsWereDrawn(const TRun& record)
{
    return record.QuestionsInTest > static_cast<int32_t>(record.Questions.size());
}

bool QuestionWasShown(const TRun& record, size_t asked)
{
    // NotShown holds the test's numbers, so the index is translated first. With an empty list
    // every question counts as shown.
    return std::find(record.NotShown.begin(), record.NotShown.end(), TestNumberOfAsked(record, asked)) ==
           record.NotShown.end();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "report/ScoreCheck.h"
#include "report/ScoreFormat.h"
#include "tests/support/QtPrinters.h"

namespace {

// Checks two tests of a recorded score with tables of cases. The first looks at the number alone:
// whether it lies in the range a run can reach, and what text is shown for it, with a mark added
// when it does not. The second sets the score against the outcomes in a run record built for each
// row, so a number that passes alone, such as 5.0, can still be refused beside them.
TEST(ScoreCheck, MarksWhatNoRunOfThisProgramCanScore)
{
    const struct
    {
        const char* what;
        double score;
        // A refused score keeps its number before the mark, as 5.5 does, while a huge, infinite or
        // NaN one leaves the mark alone.
        const char* shown;
    } cases[] = {
        {"the start", 2.0, "2,00"},
        {"the full mark", 5.0, "5,00"},
        {"a full mark summed in single precision", 5.0000002, "5,00"},
        {"the full mark and the largest addition", 5.4, "5,40"},
        {"wrong picks after the answer was shown", 1.88, "1,88"},
        {"far below, and still a run's", -27.5, "-27,50"},
        {"above the largest addition", 5.5, "5,50 (не сходится)"},
        {"seven", 7.0, "7,00 (не сходится)"},
        {"below any run", -40.0, "-40,00 (не сходится)"},
        {"too long to show", 1e308, "не сходится"},
        {"too long to show, below", -1e308, "не сходится"},
        {"not a number", std::nan(""), "не сходится"},
        {"infinite", std::numeric_limits<double>::infinity(), "не сходится"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ScoreWithMarkText(c.score, u','), QString::fromUtf8(c.shown));
        // The expected verdict is read from the expected text, so a row cannot have the mark and
        // the verdict disagree.
        EXPECT_EQ(ScoreAddsUp(c.score), !QString::fromUtf8(c.shown).contains(ScoreDoesNotAddUpText()));
    }
}

} // namespace

namespace {

// One-letter aliases keep a run's outcomes readable as a single row below.
constexpr TQuestionOutcome R = TQuestionOutcome::RightAtOnce;
constexpr TQuestionOutcome T = TQuestionOutcome::RightAfterRetry;
constexpr TQuestionOutcome S = TQuestionOutcome::RightAfterAnswerShown;
constexpr TQuestionOutcome N = TQuestionOutcome::NotFinished;

// A record's score against what its outcomes give: the highest score they give, and below it only by the
// quarters of a question's cost that wrong picks after the retry or the answer shown take, where a question
// was shown its answer or left unanswered. Five questions cost 0,6 each; seven, the float nearest 3/7.
TEST(ScoreCheck, AScoreFollowsFromTheOutcomesOnlyAsTheRunScores)
{
    const struct
    {
        const char* what;
        std::vector<TQuestionOutcome> outcomes;
        // Question numbers counted from 1, so {5} names the fifth outcome; being listed here is
        // what turns 4.25 from accepted to refused for the same outcomes.
        std::vector<int32_t> notShown;
        // With five questions a quarter is 0.15. Four right and one S give at most 2 + 4 * 0.6 +
        // 0.3 = 4.7; 4.55 is one quarter lower and 4.1 four, but 4.62 falls between steps.
        double score;
        bool follows;
    } cases[] = {
        {"all right at once", {R, R, R, R, R}, {}, 5.0, true},
        {"seven right at once, summed in single precision", {R, R, R, R, R, R, R}, {}, 5.0, true},
        {"one after the retry", {R, R, R, R, T}, {}, 4.85, true},
        {"one after the answer shown", {R, R, R, R, S}, {}, 4.7, true},
        {"and a wrong pick after the retry before it", {R, R, R, R, S}, {}, 4.55, true},
        {"and two wrong picks after the answer shown", {R, R, R, R, S}, {}, 4.1, true},
        {"far below by wrong picks", {S, N, N, N, N}, {}, -1.0, true},
        {"broken off before the last question", {R, R, R, R, N}, {5}, 4.4, true},
        {"broken off at the last question after a wrong pick", {R, R, R, R, N}, {}, 4.25, true},
        {"edited to the full mark", {R, R, R, R, T}, {}, 5.0, false},
        {"a broken-off run edited up", {R, R, R, N, N}, {4, 5}, 5.0, false},
        {"below, with no question that could lose points", {R, R, R, R, T}, {}, 4.6, false},
        {"below, by an unshown question", {R, R, R, R, N}, {5}, 4.25, false},
        {"between two quarters", {R, R, R, R, S}, {}, 4.62, false},
        {"no questions, and the start", {}, {}, 2.0, true},
        {"no questions, and a mark", {}, {}, 5.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRunRecord record;
        record.Questions = c.outcomes;
        // Numbers must run from 1 in step with the outcomes, or the entries of notShown would
        // point at other questions.
        for (size_t i = 0; i < c.outcomes.size(); ++i)
            record.QuestionNumbers.push_back(static_cast<int32_t>(i + 1));
        record.NotShown = c.notShown;
        record.Score = ShownScoreValue(c.score);
        EXPECT_EQ(ScoreFollowsFromOutcomes(record), c.follows);
        // The record-level check must agree with the outcome check, including for 5.0, which is
        // within range by itself.
        EXPECT_EQ(RecordScoreAddsUp(record), c.follows);
    }
}

} // namespace

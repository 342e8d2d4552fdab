// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "report/ScoreFormat.h"
#include "tests/support/QtPrinters.h"
#include "run/Scoring.h"
#include "run/TestRun.h"
#include "tests/support/WindowlessRun.h"

namespace {

// Checks how a score is rounded to text and how picks move it. Each scoring test begins a
// ScoredRun, drives it through pick and next, and compares its labels, where the making of the
// score, the score and the progress are joined by bars. A run starts at 2,00 and a question costs
// 3 divided by the number of questions, so right first picks throughout reach 5,00. Later attempts
// add or take a fraction of that cost.
const QChar Comma(',');

// The half is judged on the stored binary value: 2.125 is exact and goes up to 2,13. A negative
// value that rounds to zero loses its sign, as -0.001 shows.
TEST(FormatScore, TwoDecimalsHalvesAwayFromZero)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {2.125, "2,13"},  {0.125, "0,13"},     {-0.125, "-0,13"},
        {2.0, "2,00"},    {0.0, "0,00"},       {4.9999995, "5,00"},
        {9.995, "9,99"}, // 9.995 is stored a little below the half
        {0.005, "0,01"},  {99.999, "100,00"},  {-1.875, "-1,88"},
        {-0.001, "0,00"}, {1234.5, "1234,50"}, {static_cast<double>(0.6f), "0,60"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatScore(c.value, Comma), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(FormatScore(2.125, '.'), "2.13");
}

constexpr int32_t Right = 0;
constexpr int32_t Wrong = 1;
constexpr int32_t OtherWrong = 2;

// A run of `questions` questions, begun.
struct ScoredRun : WindowlessRun
{
    explicit ScoredRun(int questions) : WindowlessRun(RecordedTestDocument(questions, 0)) { begin(); }

    // The score's making, the score and the progress, as the test window shows them.
    QString labels() const { return run->CalcText() + "|" + run->PointsText() + "|" + run->ProgressText(); }
};

TEST(Scoring, FiveQuestionsFirstRightPick)
{
    ScoredRun run(5);
    EXPECT_EQ(run.labels(), QString::fromUtf8("2,00 =|2,00|0 из 5"));
    // One question of five costs 3 / 5 = 0,60, and a right first pick adds all of it.
    EXPECT_EQ(run.pick(Right).Outcome, TTestRun::TPickOutcome::Counted);
    EXPECT_EQ(run.labels(), QString::fromUtf8("2,00 + 0,60 = |2,60|1 из 5"));
    EXPECT_EQ(run.attemptState(), asRightAtFirstAttempt);
}

TEST(Scoring, SixQuestionsWrongRetryWrongAgain)
{
    ScoredRun run(6);
    EXPECT_EQ(run.pick(Wrong, true).Outcome, TTestRun::TPickOutcome::Retrying);
    EXPECT_EQ(run.attemptState(), asRetryingNow);
    EXPECT_EQ(run.labels(), QString::fromUtf8("2,00 =|2,00|0 из 6"));
    // A wrong pick after a retry takes a quarter of the cost: 0,50 / 4 = 0,125, shown as 0,13,
    // which leaves 1,875, shown as 1,88. The progress does not move.
    const TTestRun::TPickResult pick = run.pick(OtherWrong);
    EXPECT_TRUE(pick.AnswerShown);
    EXPECT_EQ(run.labels(), QString::fromUtf8("2,00 - 0,13 = |1,88|0 из 6"));
    EXPECT_EQ(run.attemptState(), asAnswerShown);
}

TEST(Scoring, SixQuestionsAnswerShownThenTheQuestionComesBackAfterTheOthers)
{
    ScoredRun run(6);
    const TTestRun::TPickResult pick = run.pick(Wrong, false);
    // Counted once the correct answer's page is built, here at once.
    EXPECT_EQ(pick.Outcome, TTestRun::TPickOutcome::AnswerComing);
    EXPECT_TRUE(pick.AnswerShown);
    EXPECT_EQ(run.labels(), QString::fromUtf8("2,00 =|2,00|0 из 6"));
    EXPECT_EQ(run.attemptState(), asAnswerShown);
    EXPECT_TRUE(run.office.lastSavedContent().contains("Истина1")) << "the correct answer's page";

    // Five right picks at 0,50 each bring 2,00 to 4,50 before the missed question returns.
    for (int question = 2; question <= 6; ++question) {
        run.next();
        ASSERT_EQ(run.state.CurrentQuestion, question - 1);
        run.pick(Right);
    }
    run.next();
    ASSERT_EQ(run.state.CurrentQuestion, 0);
    // Once its answer has been shown, the question moves the score by half its cost: 0,25 down for
    // this wrong pick, 0,25 up for the right one after it.
    run.pick(Wrong);
    EXPECT_EQ(run.labels(), QString::fromUtf8("4,50 - 0,25 = |4,25|5 из 6"));
    run.next();
    run.pick(Right);
    EXPECT_EQ(run.labels(), QString::fromUtf8("4,25 + 0,25 = |4,50|6 из 6"));
    EXPECT_EQ(run.attemptState(), asAnswerShown);
}

TEST(Scoring, RetryThenRightAddsThreeQuarters)
{
    ScoredRun run(3);
    run.pick(Wrong, true);
    run.pick(Right);
    EXPECT_EQ(run.labels(), QString::fromUtf8("2,00 + 0,75 = |2,75|1 из 3"));
    EXPECT_EQ(run.attemptState(), asRetryingNow);
}

TEST(Scoring, TwentyFourQuestionsStepShowsTheExactProduct)
{
    ScoredRun run(24);
    EXPECT_EQ(run.state.QuestionCost, 0.125f);
    run.pick(Right);
    EXPECT_EQ(run.labels(), QString::fromUtf8("2,00 + 0,13 = |2,13|1 из 24"));
}

TEST(Scoring, AllRightAtOnceEndsAtFiveAlthoughTheFloatSumFallsShort)
{
    for (int questions : {3, 5, 6, 7, 24, 100}) {
        SCOPED_TRACE(questions);
        ScoredRun run(questions);
        for (int q = 0; q < questions; ++q) {
            if (q > 0)
                run.next();
            run.pick(Right);
        }
        EXPECT_EQ(run.run->PointsText(), "5,00");
        EXPECT_TRUE(run.run->AllAnswered());
        // Seven costs of 3 / 7 add up to slightly less than 5 in floats; the rounding to two
        // decimals is what shows 5,00.
        if (questions == 7) {
            EXPECT_LT(run.state.Points, 5.0f);
        }
    }
}

TEST(Scoring, SevenQuestionsCostIsTheNearestFloat)
{
    EXPECT_EQ(QuestionCostFor(7), 0.42857143f);
    EXPECT_EQ(QuestionCostFor(3), 1.0f);
}

// The single question costs 3,00. The first wrong pick leaves 2,00 and each of the five repeats
// takes 1,50, so the score ends at 2,00 - 7,50 = -5,50, with no floor at zero.
TEST(Scoring, RepeatedWrongPicksGoBelowZero)
{
    ScoredRun run(1);
    run.pick(Wrong, false);
    for (int i = 0; i < 5; ++i) {
        run.next();
        run.pick(i % 2 == 0 ? Wrong : OtherWrong);
    }
    EXPECT_EQ(run.labels(), QString::fromUtf8("-4,00 - 1,50 = |-5,50|0 из 1"));
}

} // namespace

#include <gtest/gtest.h>

#include "report/ScoreFormat.h"
#include "tests/support/QtPrinters.h"
#include "run/Scoring.h"

namespace {

const QChar Comma(',');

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

// Plays picks through the rule table as the test window does: the retry dialog answered by `retry`.
struct ScoredRun
{
    float points = 2.0f;
    float cost;
    int answered = 0;
    int total;
    QString calc = QString::fromUtf8("2,00 =");
    QString balls = QString::fromUtf8("2,00");
    std::vector<uint8_t> states;

    explicit ScoredRun(int questions)
        : cost(QuestionCostFor(questions)), total(questions), states(questions, 0)
    {
    }

    void pick(int question, bool right, bool retry = false)
    {
        TPickRule rule = PickRule(states[question], right);
        if (rule.OffersRetry && retry) {
            states[question] = AttemptStateAfterRetry;
            return;
        }
        states[question] = rule.NewAttemptState;
        if (rule.Factor != 0.0) {
            const TScoreStep step = ApplyScoreStep(points, cost, rule.Factor);
            calc = ScoreCalcText(step, Comma);
            points = step.NewPoints;
            balls = ScoreText(points, Comma);
        }
        if (rule.Answered)
            ++answered;
    }
};

TEST(Scoring, FiveQuestionsFirstRightPick)
{
    ScoredRun run(5);
    run.pick(0, true);
    EXPECT_EQ(run.calc, QString::fromUtf8("2,00 + 0,60 = "));
    EXPECT_EQ(run.balls, "2,60");
    EXPECT_EQ(ProgressText(run.answered, run.total), QString::fromUtf8("1 из 5"));
    EXPECT_EQ(run.states[0], asRightAtFirstAttempt);
}

TEST(Scoring, SixQuestionsWrongRetryWrongAgain)
{
    ScoredRun run(6);
    run.pick(0, false, true);
    EXPECT_EQ(run.states[0], asRetryingNow);
    EXPECT_EQ(run.balls, "2,00");
    run.pick(0, false);
    EXPECT_EQ(run.calc, QString::fromUtf8("2,00 - 0,13 = "));
    EXPECT_EQ(run.balls, "1,88");
    EXPECT_EQ(run.states[0], asAnswerShown);
}

TEST(Scoring, SixQuestionsAnswerShownThenTheQuestionComesBack)
{
    ScoredRun run(6);
    run.pick(0, false, false);
    EXPECT_EQ(run.calc, QString::fromUtf8("2,00 ="));
    EXPECT_EQ(run.balls, "2,00");
    EXPECT_EQ(run.states[0], asAnswerShown);

    run.pick(0, false);
    EXPECT_EQ(run.calc, QString::fromUtf8("2,00 - 0,25 = "));
    EXPECT_EQ(run.balls, "1,75");
    run.pick(0, true);
    EXPECT_EQ(run.calc, QString::fromUtf8("1,75 + 0,25 = "));
    EXPECT_EQ(run.balls, "2,00");
    EXPECT_EQ(run.states[0], asAnswerShown);
    EXPECT_EQ(run.answered, 1);
}

TEST(Scoring, RetryThenRightAddsThreeQuarters)
{
    ScoredRun run(3);
    run.pick(1, false, true);
    run.pick(1, true);
    EXPECT_EQ(run.calc, QString::fromUtf8("2,00 + 0,75 = "));
    EXPECT_EQ(run.balls, "2,75");
    EXPECT_EQ(run.states[1], asRetryingNow);
}

TEST(Scoring, TwentyFourQuestionsStepShowsTheExactProduct)
{
    ScoredRun run(24);
    EXPECT_EQ(run.cost, 0.125f);
    run.pick(0, true);
    EXPECT_EQ(run.calc, QString::fromUtf8("2,00 + 0,13 = "));
    EXPECT_EQ(run.balls, "2,13");
}

TEST(Scoring, AllRightAtOnceEndsAtFiveAlthoughTheFloatSumFallsShort)
{
    for (int questions : {3, 5, 6, 7, 24, 100}) {
        SCOPED_TRACE(questions);
        ScoredRun run(questions);
        for (int q = 0; q < questions; ++q)
            run.pick(q, true);
        EXPECT_EQ(run.balls, "5,00");
        if (questions == 7) {
            EXPECT_LT(run.points, 5.0f);
        }
    }
}

TEST(Scoring, SevenQuestionsCostIsTheNearestFloat)
{
    EXPECT_EQ(QuestionCostFor(7), 0.42857143f);
    EXPECT_EQ(QuestionCostFor(3), 1.0f);
}

TEST(Scoring, RepeatedWrongPicksGoBelowZero)
{
    ScoredRun run(1);
    run.pick(0, false, false);
    for (int i = 0; i < 5; ++i)
        run.pick(0, false);
    EXPECT_EQ(run.calc, QString::fromUtf8("-4,00 - 1,50 = "));
    EXPECT_EQ(run.balls, "-5,50");
}

} // namespace

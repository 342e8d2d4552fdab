// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "run/QuestionRotation.h"
#include "system/RandomGenerator.h"

namespace {

// Plays a run: `wrongOnce` holds the questions (from 1) whose first page ends with the answer shown.
std::vector<int> pageOrder(int questions, std::vector<int> wrongOnce)
{
    TTest test;
    test.Questions.resize(static_cast<size_t>(questions));
    std::vector<int> order;
    int32_t current = -1;
    int answered = 0;
    while (answered < questions) {
        current = NextUnansweredQuestion(test, current);
        order.push_back(current + 1);
        auto wrong = std::find(wrongOnce.begin(), wrongOnce.end(), current + 1);
        if (wrong != wrongOnce.end()) {
            wrongOnce.erase(wrong);
        } else {
            test.Questions[static_cast<size_t>(current)].Answered = 1;
            ++answered;
        }
    }
    return order;
}

TEST(QuestionRotation, UnansweredQuestionsComeBackInCyclicOrder)
{
    EXPECT_EQ(pageOrder(3, {}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pageOrder(3, {2}), (std::vector<int>{1, 2, 3, 2}));
    EXPECT_EQ(pageOrder(3, {3}), (std::vector<int>{1, 2, 3, 3}));
    EXPECT_EQ(pageOrder(4, {1, 3}), (std::vector<int>{1, 2, 3, 4, 1, 3}));
    EXPECT_EQ(pageOrder(1, {1, 1}), (std::vector<int>{1, 1, 1}));
}

// Questions 1-2 always asked, then a pool of 3-7 of which 2 are drawn and a pool of 8-9 asked whole.
TTest pooledTest()
{
    TTest test;
    test.Questions.resize(9);
    test.Pools = {TQuestionPool{0, 2, 5, 2}, TQuestionPool{0, 7, 2, 4}};
    return test;
}

TEST(QuestionRotation, EachSetOfAPoolIsDrawnAsOftenAsAnother)
{
    TTest test = pooledTest();
    TRandomGenerator random(7);
    std::vector<int> drawnTimes(9, 0);
    constexpr int Runs = 20000;
    for (int run = 0; run < Runs; ++run) {
        DrawQuestionsOfRun(test, [&](int32_t n) { return random.Random(n); });
        ASSERT_EQ(AskedQuestionCount(test), 6);
        for (size_t q = 0; q < 9; ++q)
            drawnTimes[q] += test.Questions[q].Asked;
    }
    for (size_t q : {0u, 1u, 7u, 8u})
        EXPECT_EQ(drawnTimes[q], Runs) << "question " << q + 1 << " is asked in every run";
    // 2 of 5: each question in 40 % of the runs; 20000 runs put 4 standard deviations within ±1.4 %.
    for (size_t q = 2; q < 7; ++q)
        EXPECT_NEAR(drawnTimes[q] / double(Runs), 0.4, 0.014) << "question " << q + 1;
}

// Without pools (and for a pool asked whole) nothing is drawn: a seeded run's variants come out as they
// always did.
TEST(QuestionRotation, ATestWithoutPoolsDrawsNothing)
{
    TTest test;
    test.Questions.resize(4);
    test.Questions[2].Asked = 0;
    int draws = 0;
    DrawQuestionsOfRun(test, [&](int32_t) { return ++draws, 0; });
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(AskedQuestionCount(test), 4);

    test.Pools = {TQuestionPool{0, 1, 3, 3}};
    DrawQuestionsOfRun(test, [&](int32_t) { return ++draws, 0; });
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(AskedQuestionCount(test), 4);
}

TEST(QuestionRotation, QuestionsNotDrawnAreNeverAsked)
{
    TTest test = pooledTest();
    DrawQuestionsOfRun(test, [](int32_t) { return 0; });
    // Each draw takes the first question left: 3, then 4.
    std::vector<int32_t> order;
    for (int32_t current = -1, i = 0; i < 7; ++i) {
        current = NextUnansweredQuestion(test, current);
        order.push_back(current + 1);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3, 4, 8, 9, 1}));
}

} // namespace

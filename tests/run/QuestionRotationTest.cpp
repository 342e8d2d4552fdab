#include <gtest/gtest.h>

#include "run/QuestionRotation.h"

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

} // namespace

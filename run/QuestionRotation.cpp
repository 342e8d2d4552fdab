// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/QuestionRotation.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

// Chooses the questions a run asks and finds the next one still open. DrawQuestionsOfRun comes
// first, as it resets and sets the Asked marks that the other functions read from the test.
int32_t NextUnansweredQuestion(const TTest& test, int32_t current)
{
    const auto count = static_cast<int32_t>(test.Questions.size());
    for (int32_t step = 1; step <= count; ++step) {
        // Goes round from the question after current and comes to current itself last: with 5
        // questions and current 4, step 1 gives 0. Adding count before the second remainder keeps
        // a negative current in range. An empty test goes straight to the throw.
        const int32_t candidate = ((current + step) % count + count) % count;
        const TQuestion& question = test.Questions[static_cast<size_t>(candidate)];
        if (question.Asked != 0 && question.Answered == 0)
            return candidate;
    }
    throw std::logic_error("every question is answered");
}

void DrawQuestionsOfRun(TTest& test, const std::function<int32_t(int32_t)>& draw)
{
    for (TQuestion& question : test.Questions)
        question.Asked = 0;
    for (int32_t q = 0; q < AlwaysAskedCount(test); ++q)
        test.Questions[static_cast<size_t>(q)].Asked = 1;
    for (const TQuestionPool& pool : test.Pools) {
        // The first `asked` places of a shuffle that stops there: each set of that size equally likely.
        std::vector<int32_t> questions(static_cast<size_t>(pool.QuestionCount));
        std::iota(questions.begin(), questions.end(), pool.FirstQuestion);
        const int32_t asked = pool.AskedCount();
        // For questions 10, 11, 12 with two asked, draws 2 and 0 put 12 and then 11 in front. A
        // pool asked in full draws nothing.
        for (int32_t place = 0; place < asked && asked < pool.QuestionCount; ++place)
            std::swap(questions[static_cast<size_t>(place)],
                      questions[static_cast<size_t>(place) +
                                static_cast<size_t>(draw(pool.QuestionCount - place))]);
        for (int32_t place = 0; place < asked; ++place)
            test.Questions[static_cast<size_t>(questions[static_cast<size_t>(place)])].Asked = 1;
    }
}

int32_t AskedPlaceOf(const TTest& test, int32_t question)
{
    // The question itself is counted, so places start at 1; an index below 0 gives 0, and one past
    // the end counts all asked questions.
    const auto end = test.Questions.begin() +
                     std::clamp<int32_t>(question + 1, 0, static_cast<int32_t>(test.Questions.size()));
    return static_cast<int32_t>(
        std::count_if(test.Questions.begin(), end, [](const TQuestion& asked) { return asked.Asked != 0; }));
}

int32_t AskedQuestionCount(const TTest& test)
{
    return static_cast<int32_t>(std::count_if(test.Questions.begin(), test.Questions.end(),
                                              [](const TQuestion& question) { return question.Asked != 0; }));
}

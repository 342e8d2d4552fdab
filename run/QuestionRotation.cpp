#include "run/QuestionRotation.h"

#include <stdexcept>

int32_t NextUnansweredQuestion(const TTest& test, int32_t current)
{
    const auto count = static_cast<int32_t>(test.Questions.size());
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t candidate = ((current + step) % count + count) % count;
        if (test.Questions[static_cast<size_t>(candidate)].Answered == 0)
            return candidate;
    }
    throw std::logic_error("every question is answered");
}

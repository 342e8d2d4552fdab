#pragma once

#include <cstdint>
#include <vector>

// A loaded test holds only word numbers of the test document: 1-based indexes into its word list. Every
// page is later built from the document itself, so formatting and pictures are never copied into memory.
// A range's content runs from the word after its marker word to its last word.

struct TAnswer
{
    int32_t FirstWord = 0; // the "**" marker word
    int32_t LastWord = 0;
};

struct TQuestion
{
    int32_t FirstWord = 0; // the "!!" marker word
    int32_t LastWord = 0;
    uint8_t Answered = 0;         // 1 once picked right in the current test run
    uint8_t AttemptState = 0;     // see TAttemptState
    std::vector<TAnswer> Answers; // element 0 is the correct variant
};

// Values of TQuestion::AttemptState.
enum TAttemptState : uint8_t
{
    asNotWrongYet = 0,
    asRightAtFirstAttempt = 1,
    asRetryingNow = 2,
    asAnswerShown = 3,
};

struct TTest
{
    int32_t BeginWord = 0; // the word holding TestBegin
    int32_t EndWord = 0;   // the word holding TestEnd
    std::vector<TQuestion> Questions;
    int32_t TimeLimitMinutes = 0; // 0: no time limit
};

struct TAdditionalQuestion
{
    int32_t QuestionFirst = 0; // the "!!" marker word
    int32_t QuestionLast = 0;
    int32_t AnswerFirst = 0; // the first "**" word after the question
    int32_t AnswerLast = 0;
};

struct TAdditionalQuestions
{
    bool Present = false;
    int32_t BeginWord = 0; // the word holding QuestionsBegin
    int32_t EndWord = 0;   // the word holding QuestionsEnd
    std::vector<TAdditionalQuestion> Items;
};

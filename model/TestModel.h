// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "model/QuestionKind.h"

// A loaded test holds only word numbers of the test document: 1-based indexes into its word list. Every
// page is later built from the document itself, so formatting and pictures are never copied into memory.
// A range's content runs from right after its marker (the blanks after it skipped) to its last word: the
// marker word's last characters that follow the marker (ContentInMarkerWord) and the words after it. The
// characters of the marker word before the marker are never content.

struct TAnswer
{
    int32_t FirstWord = 0; // the "**" marker word
    int32_t LastWord = 0;
    int32_t ContentInMarkerWord = 0; // the marker word's last characters that are content; 0: none
    // The variant's plain text, paragraphs separated by "\n", blanks at the ends removed: what a typed
    // answer is compared with, and what the answer widgets of the other kinds show.
    QString Text = QString();
};

struct TQuestion
{
    int32_t FirstWord = 0; // the "!!" marker word
    int32_t LastWord = 0;
    uint8_t Answered = 0;         // 1 once picked right in the current test run
    uint8_t AttemptState = 0;     // see TAttemptState
    std::vector<TAnswer> Answers; // element 0 is the correct variant
    // 1 when the current test run asks the question: always, unless its pool's draw left it out.
    uint8_t Asked = 1;
    // The question's first words as plain text (about 60 characters), for the teacher's tables of how each
    // question fared; the pages are built from the document itself.
    QString Beginning;
    int32_t ContentInMarkerWord = 0;
    // 1 once the current test run has shown the question's page to the learner: a run broken off earlier
    // never asked the learner the questions it had not reached.
    uint8_t Shown = 0;
    // What the learner does to answer it, from the marker paragraph before it; SingleAnswer without one.
    TQuestionKind Kind = TQuestionKind::SingleAnswer;
    // How many of the first variants are right: N of "MultipleAnswers N", else 1.
    int32_t RightCount = 1;
    // The learner's answer of the current test run to a question of another kind than SingleAnswer: the
    // last one given, or the one being given while the question is on screen.
    TKindAnswer LastAnswer = TKindAnswer();
    // The first answer the learner sent to it in the current test run: right at once, or the wrong answer
    // that item analysis counts.
    TKindAnswer FirstAnswer = TKindAnswer();
};

// Values of TQuestion::AttemptState.
enum TAttemptState : uint8_t
{
    asNotWrongYet = 0,
    asRightAtFirstAttempt = 1,
    asRetryingNow = 2,
    asAnswerShown = 3,
};

// A pool of questions: from a "RandomQuestions N" paragraph of the test block to the next one (or TestEnd),
// each run asks N of the pool's questions, drawn at random. The questions before the first pool are asked
// in every run.
struct TQuestionPool
{
    int32_t MarkerWord = 0;    // the word holding RandomQuestions
    int32_t FirstQuestion = 0; // index in TTest::Questions of the pool's first question
    int32_t QuestionCount = 0; // the pool's questions; 0 for a pool with none
    int32_t DrawCount = 0;     // N as written; a run asks all the pool's questions when N is larger

    int32_t AskedCount() const { return DrawCount < QuestionCount ? DrawCount : QuestionCount; }
};

struct TTest
{
    int32_t BeginWord = 0; // the word holding TestBegin
    int32_t EndWord = 0;   // the word holding TestEnd
    std::vector<TQuestion> Questions;
    int32_t TimeLimitMinutes = 0;     // 0: no time limit
    std::vector<TQuestionPool> Pools; // in the document's order; empty: every run asks every question
};

// The questions before the first pool, asked in every run.
inline int32_t AlwaysAskedCount(const TTest& test)
{
    return test.Pools.empty() ? static_cast<int32_t>(test.Questions.size())
                              : test.Pools.front().FirstQuestion;
}

// How many questions each run of the test asks.
inline int32_t QuestionsPerRun(const TTest& test)
{
    int32_t count = AlwaysAskedCount(test);
    for (const TQuestionPool& pool : test.Pools)
        count += pool.AskedCount();
    return count;
}

struct TAdditionalQuestion
{
    int32_t QuestionFirst = 0; // the "!!" marker word
    int32_t QuestionLast = 0;
    int32_t AnswerFirst = 0; // the first "**" word after the question
    int32_t AnswerLast = 0;
    int32_t QuestionContentInMarkerWord = 0;
    int32_t AnswerContentInMarkerWord = 0;
};

struct TAdditionalQuestions
{
    bool Present = false;
    int32_t BeginWord = 0; // the word holding QuestionsBegin
    int32_t EndWord = 0;   // the word holding QuestionsEnd
    std::vector<TAdditionalQuestion> Items;
};

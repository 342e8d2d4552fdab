// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// How a run's score is made, shared by the run that scores its picks and the tables that check a record's
// score against its questions' outcomes. A run starts at StartingPoints; its questions share
// QuestionsPoints, each worth QuestionCostFor(the questions asked). A pick adds or takes a share of its
// question's cost by the question's attempt state.
inline constexpr double StartingPoints = 2.0;
inline constexpr double QuestionsPoints = 3.0;

inline constexpr double RightAtOnceShare = 1.0;
// After "Да" in the retry dialog.
inline constexpr double RightAfterRetryShare = 0.75;
inline constexpr double WrongAfterRetryShare = -0.25;
// After the answer was shown, when the question came back.
inline constexpr double RightAfterAnswerShownShare = 0.5;
inline constexpr double WrongAfterAnswerShownShare = -0.5;

// The cost of one question: QuestionsPoints divided by their number, in double precision, stored as 32 bits.
inline float QuestionCostFor(int32_t questionCount)
{
    return static_cast<float>(QuestionsPoints / static_cast<double>(questionCount));
}

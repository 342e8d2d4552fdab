// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "model/TestModel.h"

// The next question not yet answered right among those the run asks, searching cyclically from the one
// after `current`; a question whose answer was shown therefore comes back only after every other
// unanswered one has had its turn. Requires at least one unanswered question that the run asks.
int32_t NextUnansweredQuestion(const TTest& test, int32_t current);

// Draws the questions of a new run: every question before the first pool, and from each pool its
// number of questions drawn at random (the whole pool when it has no more). Sets each question's Asked;
// `draw(n)` gives a uniform integer in 0 .. n - 1, and is not called for a test without pools, so that a
// seeded run of such a test draws its variants as before pools existed.
void DrawQuestionsOfRun(TTest& test, const std::function<int32_t(int32_t)>& draw);

// The questions the run asks.
int32_t AskedQuestionCount(const TTest& test);

// The place of `question` among the questions the run asks, from 1: in the test's order, which is the order
// the run first shows them in.
int32_t AskedPlaceOf(const TTest& test, int32_t question);

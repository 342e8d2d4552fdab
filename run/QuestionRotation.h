#pragma once

#include <cstdint>

#include "model/TestModel.h"

// The next question not yet answered right, searching cyclically from the one after `current`; a question
// whose answer was shown therefore comes back only after every other unanswered one has had its turn.
// Requires at least one unanswered question.
int32_t NextUnansweredQuestion(const TTest& test, int32_t current);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The size of the test a benchmark generates: its own, unless the environment asks for another, so that
// one benchmark shows how its figures grow with the test (TESTIROVANIE_BENCH_QUESTIONS=10000).

#include <QtGlobal>

namespace benchsupport {

inline int questionsOfTest(int own)
{
    const int asked = qEnvironmentVariableIntValue("TESTIROVANIE_BENCH_QUESTIONS");
    return asked > 0 ? asked : own;
}

// TESTIROVANIE_BENCH_PICTURES=1 puts a picture in every question of a benchmark whose test has none.
inline bool picturesInTest()
{
    return qEnvironmentVariableIntValue("TESTIROVANIE_BENCH_PICTURES") > 0;
}

} // namespace benchsupport

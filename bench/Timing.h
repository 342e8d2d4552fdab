// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

// The steady clock ignores changes of the system time; fractions are kept, 1500 µs giving 1.5.
inline double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace benchsupport

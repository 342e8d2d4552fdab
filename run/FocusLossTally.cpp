// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/FocusLossTally.h"

#include <algorithm>

// Sums the time from each Left to the next Returned, ignoring repeats of either, while Seconds
// adds an absence still open.
void TFocusLossTally::Reset()
{
    *this = TFocusLossTally{};
}

void TFocusLossTally::Left(const QDateTime& at)
{
    if (away_)
        return;
    away_ = true;
    leftAt_ = at;
    ++count_;
}

void TFocusLossTally::Returned(const QDateTime& at)
{
    if (!away_)
        return;
    away_ = false;
    // A clock set back meanwhile adds zero, not a negative time.
    awayMs_ += std::max<qint64>(0, leftAt_.msecsTo(at));
}

int64_t TFocusLossTally::Seconds(const QDateTime& now) const
{
    const int64_t ms = awayMs_ + (away_ ? std::max<qint64>(0, leftAt_.msecsTo(now)) : 0);
    // 1499 ms give 1, 1500 give 2.
    return (ms + 500) / 1000;
}

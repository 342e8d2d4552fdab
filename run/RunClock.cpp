// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/RunClock.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

// Works out what a run's clock shows from the start, the present moment and the limit alone.
// Nothing is kept between calls, so a limit or start that changes takes effect at the next
// reading.
TRunClockReading ReadRunClock(const TRegionalSettings& settings, const QDateTime& start, const QDateTime& now,
                              int32_t timeLimitMinutes)
{
    TRunClockReading reading;
    reading.ElapsedText = settings.FormatElapsed(start, now);
    if (timeLimitMinutes <= 0) {
        reading.Caption = reading.ElapsedText;
        reading.SpokenCaption = QCoreApplication::translate("RunClock", "Время: ") + reading.ElapsedText;
        return reading;
    }
    // Widened before multiplying: from 35792 minutes on, the milliseconds no longer fit in 32
    // bits.
    const long long limit = static_cast<long long>(timeLimitMinutes) * 60 * 1000;
    const long long left = std::clamp(limit - start.msecsTo(now), 0LL, limit);
    // With 999 ms left this is 1998 / 1000 = 1 second; with 0 ms it is 999 / 1000 = 0.
    const std::chrono::seconds shown((left + 999) / 1000);
    reading.Caption = QCoreApplication::translate("RunClock", "осталось ") + settings.FormatTimeLeft(shown);
    reading.SpokenCaption =
        QCoreApplication::translate("RunClock", "Осталось: ") + settings.FormatTimeLeft(shown);
    // Compared after rounding, in step with the caption: 60001 ms counts as 61 seconds, not yet
    // the last minute.
    reading.LastMinute = shown <= std::chrono::minutes(1);
    reading.TimeUp = left == 0;
    return reading;
}

QDateTime TimeLimitEnd(const QDateTime& start, int32_t timeLimitMinutes)
{
    return start.addSecs(static_cast<qint64>(timeLimitMinutes) * 60);
}

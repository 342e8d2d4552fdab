// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QDateTime>
#include <QString>

#include "system/RegionalSettings.h"

// What the run clock shows at one moment of a test run.
struct TRunClockReading
{
    // The elapsed time; with a time limit, the time left ("осталось 0:12:34").
    QString Caption;
    // The caption as a screen reader reads it: "Время: 0:05:07", or "Осталось: 0:12:34".
    QString SpokenCaption;
    // The elapsed time, also under a time limit, for the report.
    QString ElapsedText;
    // A minute or less of the limit is left: the clock turns red.
    bool LastMinute = false;
    bool TimeUp = false;
};

// Reads the clock of a run that started at `start`; a limit of 0 minutes is none. The time left is
// rounded up to whole seconds, so that "осталось 0:00:00" shows only once the time is up, and it never
// grows past the limit when the computer's clock is set back.
TRunClockReading ReadRunClock(const TRegionalSettings& settings, const QDateTime& start, const QDateTime& now,
                              int32_t timeLimitMinutes);

// The moment a run that started at `start` reaches its limit of `timeLimitMinutes` (above 0).
QDateTime TimeLimitEnd(const QDateTime& start, int32_t timeLimitMinutes);

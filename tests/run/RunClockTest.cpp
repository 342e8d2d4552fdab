// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include "run/RunClock.h"
#include "tests/support/QtPrinters.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// The rows stand at the edges of each rule: the exact minute, one millisecond before the end, the
// end itself and the time after it.
TEST(RunClock, CountsDownUnderALimitAndTurnsRedInTheLastMinute)
{
    const struct
    {
        // 0 means no limit, and the caption then shows the time gone by instead of the time left.
        int32_t limitMinutes;
        milliseconds elapsed;
        // Time left is rounded up to whole seconds. After 19 min 59.999 s of 20 min one
        // millisecond remains and shows as 0:00:01, so 0:00:00 appears only when the time is up.
        const char* caption;
        // True from exactly one minute left and still true after the end, so a limit of 1 minute
        // is red from the start.
        bool lastMinute;
        bool timeUp;
    } cases[] = {
        {0, minutes(5) + seconds(7), "0:05:07", false, false},
        {0, minutes(90), "1:30:00", false, false}, // no limit: no end and no red, however long
        {20, milliseconds(0), "осталось 0:20:00", false, false},
        {20, minutes(7) + seconds(26), "осталось 0:12:34", false, false},
        {20, minutes(7) + milliseconds(25500), "осталось 0:12:35", false, false}, // rounded up
        {20, minutes(18) + seconds(59), "осталось 0:01:01", false, false},
        {20, minutes(19), "осталось 0:01:00", true, false},
        {20, minutes(19) + milliseconds(59999), "осталось 0:00:01", true, false},
        {20, minutes(20), "осталось 0:00:00", true, true},
        {20, minutes(25), "осталось 0:00:00", true, true},
        {1, milliseconds(0), "осталось 0:01:00", true, false},
        {1500, milliseconds(0), "осталось 25:00:00", false, false}, // no wrap at 24 hours
        {20, -minutes(60), "осталось 0:20:00", false, false},       // a clock set back adds no time
    };
    const TRegionalSettings russian(QLocale("ru_RU"));
    // Both ends come from a fixed moment, so the real clock plays no part; the row of -60 minutes
    // makes "now" 9:00 on the same day.
    const QDateTime start(QDate(2024, 12, 21), QTime(10, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.limitMinutes) + " min, " + std::to_string(c.elapsed.count()) + " ms");
        const QDateTime now = start.addMSecs(c.elapsed.count());
        const TRunClockReading reading = ReadRunClock(russian, start, now, c.limitMinutes);
        EXPECT_EQ(reading.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(reading.LastMinute, c.lastMinute);
        EXPECT_EQ(reading.TimeUp, c.timeUp);
        // The elapsed text is the same with or without a limit and goes on growing after the time
        // is up.
        EXPECT_EQ(reading.ElapsedText, russian.FormatElapsed(start, now)) << "the report's time";
    }
}

} // namespace

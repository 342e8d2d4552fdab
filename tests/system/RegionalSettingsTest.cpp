// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>

#include <QDateTime>

#include "tests/support/QtPrinters.h"
#include "system/RegionalSettings.h"

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Checks how times, dates and the decimal separator are written for a given locale. Each test
// builds TRegionalSettings from an explicit QLocale, so the results do not depend on the locale of
// the machine. Elapsed time is shown as a clock time and so wraps after a day and may carry an AM
// or PM marker, while time left is a plain count of hours, minutes and seconds that shares just
// the separator with it.
TEST(RegionalSettings, ElapsedTimeFollowsTheLocaleClock)
{
    // The duration is read as a time since midnight: 5 min 7 s is 0:05:07 on a 24-hour clock but
    // 12:05:07 AM on a 12-hour one, where the first hour is written as 12.
    const struct
    {
        const char* locale;
        milliseconds elapsed;
        const char* text;
    } cases[] = {
        {"ru_RU", minutes(5) + seconds(7), "0:05:07"},
        {"ru_RU", milliseconds(0), "0:00:00"},
        {"ru_RU", minutes(5) + milliseconds(7999), "0:05:07"}, // the fraction is dropped, not rounded
        {"ru_RU", hours(1), "1:00:00"},
        {"ru_RU", hours(23) + minutes(59) + seconds(59), "23:59:59"},
        {"ru_RU", hours(24) + seconds(5), "0:00:05"}, // only the time of day
        {"en_US", minutes(5) + seconds(7), "12:05:07 AM"},
        {"en_US", hours(13) + seconds(1), "1:00:01 PM"},
        {"de_DE", minutes(5) + seconds(7), "0:05:07"},
        {"fi_FI", minutes(5) + seconds(7), "0.05.07"},
        {"ja_JP", minutes(5) + seconds(7), "0:05:07"}, // a pattern with letters between the fields
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.elapsed.count()) + " ms");
        EXPECT_EQ(TRegionalSettings(QLocale(c.locale)).FormatElapsed(c.elapsed), QString::fromUtf8(c.text));
    }
}

TEST(RegionalSettings, LongTimeFormatHasNoTimeZone)
{
    // The patterns are in Qt's notation: H is the hour of a 24-hour clock, h with AP that of a
    // 12-hour one, and t would be the time zone, which the loop below rules out.
    EXPECT_EQ(TRegionalSettings(QLocale("ru_RU")).LongTimeFormat(), "H:mm:ss");
    EXPECT_EQ(TRegionalSettings(QLocale("en_US")).LongTimeFormat(), "h:mm:ss AP");
    // Korean puts the marker first.
    EXPECT_EQ(TRegionalSettings(QLocale("ko_KR")).LongTimeFormat(), "AP h:mm:ss");
    for (const char* name : {"ru_RU", "en_US", "zh_CN", "C", "uk_UA"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TRegionalSettings(QLocale(name)).LongTimeFormat().contains('t'));
    }
}

TEST(RegionalSettings, ElapsedBetweenTwoMomentsCountsRealTime)
{
    const TRegionalSettings russian(QLocale("ru_RU"));
    const QDateTime start(QDate(2024, 12, 21), QTime(23, 58, 0));
    // 307 seconds are 5 min 7 s. The end falls at 00:03:07 on the next day, so subtracting the
    // times of day without the dates would go wrong.
    EXPECT_EQ(russian.FormatElapsed(start, start.addSecs(307)), "0:05:07");
    // A clock set back shows the size of the step.
    EXPECT_EQ(russian.FormatElapsed(start, start.addSecs(-61)), "0:01:01");
}

TEST(RegionalSettings, TimeLeftKeepsTheSeparatorButNeitherTheMarkerNorTheDayWrap)
{
    // Past a day the hours go on counting, so 25 hours give 25:00:00 and not 1:00:00. A negative
    // rest is shown as zero, unlike the elapsed time, which shows the size of a step back.
    const struct
    {
        const char* locale;
        seconds left;
        const char* text;
    } cases[] = {
        {"ru_RU", minutes(12) + seconds(34), "0:12:34"},
        {"en_US", minutes(12) + seconds(34), "0:12:34"},
        {"fi_FI", minutes(12) + seconds(34), "0.12.34"},
        {"ru_RU", hours(25), "25:00:00"},
        {"ru_RU", seconds(-5), "0:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.left.count()) + " s");
        EXPECT_EQ(TRegionalSettings(QLocale(c.locale)).FormatTimeLeft(c.left), QString::fromUtf8(c.text));
    }
}

TEST(RegionalSettings, ShortDateAndDecimalSeparator)
{
    const TRegionalSettings russian(QLocale("ru_RU"));
    EXPECT_EQ(russian.FormatShortDate(QDate(2024, 12, 21)), "21.12.2024");
    // A day and a month below ten keep their leading zero in Russian.
    EXPECT_EQ(russian.FormatShortDate(QDate(2025, 1, 2)), "02.01.2025");
    EXPECT_EQ(russian.DecimalSeparator(), QChar(','));

    const TRegionalSettings american(QLocale("en_US"));
    // The American short date puts the month first and cuts the year to two digits.
    EXPECT_EQ(american.FormatShortDate(QDate(2024, 12, 21)), "12/21/24");
    EXPECT_EQ(american.DecimalSeparator(), QChar('.'));
}

} // namespace

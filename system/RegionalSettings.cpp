// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/RegionalSettings.h"

#include <algorithm>
#include <cstdlib>

#include <QDateTime>
#include <QTime>

namespace {

struct TimePattern
{
    bool twelveHour = false;
    bool paddedTwelveHour = false;
    bool markerFirst = false;
    QString marker;
    QString separator;
};

// Reads what the run clock keeps of the locale's long time pattern: whether it is a 12-hour clock (it
// has an AM/PM marker), whether that clock pads its hours ("hh"), where the marker stands, and the
// separator between hours and minutes. Quoted text is literal and never counts as a separator.
TimePattern readPattern(const QString& pattern)
{
    TimePattern result;
    bool hoursSeen = false;
    bool minutesSeen = false;
    bool quotedBetween = false;
    QString between;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == '\'') {
            const int close = pattern.indexOf('\'', i + 1);
            quotedBetween = quotedBetween || (hoursSeen && !minutesSeen);
            i = close < 0 ? pattern.size() : close + 1;
            continue;
        }
        int run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        if ((c == 'h' || c == 'H') && !hoursSeen) {
            hoursSeen = true;
            result.paddedTwelveHour = c == 'h' && run >= 2;
        } else if ((c == 'a' || c == 'A') && result.marker.isEmpty()) {
            const bool twoLetters = i + 1 < pattern.size() && pattern.at(i + 1).toLower() == 'p';
            run = twoLetters ? 2 : 1;
            result.marker = pattern.mid(i, run);
            result.markerFirst = !hoursSeen;
        } else if (c == 'm' && hoursSeen) {
            minutesSeen = true;
        } else if (hoursSeen && !minutesSeen) {
            between += pattern.mid(i, run);
        }
        i += run;
    }
    result.twelveHour = !result.marker.isEmpty();
    const QString separator = between.trimmed();
    const bool usable =
        !quotedBetween && !separator.isEmpty() &&
        std::none_of(separator.begin(), separator.end(), [](QChar c) { return c.isLetter(); });
    result.separator = usable ? separator : QStringLiteral(":");
    return result;
}

} // namespace

TRegionalSettings::TRegionalSettings(const QLocale& locale) : locale_(locale)
{
    const TimePattern pattern = readPattern(locale_.timeFormat(QLocale::LongFormat));
    // Qt's locale data pads the hours of nearly every 24-hour clock ("HH:mm:ss" for Russian too), where the
    // regional settings a learner knows write "0:05:07"; a padded hour is kept only where a 12-hour clock
    // asks for it ("hh").
    timeSeparator_ = pattern.separator;
    QString hours = pattern.twelveHour ? (pattern.paddedTwelveHour ? "hh" : "h") : "H";
    longTimeFormat_ = hours + pattern.separator + "mm" + pattern.separator + "ss";
    if (pattern.twelveHour)
        longTimeFormat_ = pattern.markerFirst ? pattern.marker + " " + longTimeFormat_
                                              : longTimeFormat_ + " " + pattern.marker;
}

QChar TRegionalSettings::DecimalSeparator() const
{
    const QString point = locale_.decimalPoint();
    return point.isEmpty() ? QChar('.') : point.at(0);
}

QString TRegionalSettings::ShortDateFormat() const
{
    return locale_.dateFormat(QLocale::ShortFormat);
}

QString TRegionalSettings::LongTimeFormat() const
{
    return longTimeFormat_;
}

QString TRegionalSettings::FormatShortDate(const QDate& date) const
{
    return locale_.toString(date, ShortDateFormat());
}

QString TRegionalSettings::FormatShortDateTime(const QDateTime& moment) const
{
    return locale_.toString(moment, ShortDateFormat() + u' ' + locale_.timeFormat(QLocale::ShortFormat));
}

QString TRegionalSettings::FormatDecimal(double value, int decimals) const
{
    QLocale digits = locale_;
    digits.setNumberOptions(QLocale::OmitGroupSeparator);
    return digits.toString(value, 'f', decimals);
}

QString TRegionalSettings::FormatElapsed(std::chrono::milliseconds elapsed) const
{
    constexpr long long secondsPerDay = 24 * 60 * 60;
    // A clock set back shows the span's size, as a date-time difference's time of day does.
    const long long seconds = std::llabs(elapsed.count()) / 1000 % secondsPerDay;
    return locale_.toString(QTime(0, 0).addSecs(static_cast<int>(seconds)), longTimeFormat_);
}

QString TRegionalSettings::FormatElapsed(const QDateTime& start, const QDateTime& now) const
{
    return FormatElapsed(std::chrono::milliseconds(start.msecsTo(now)));
}

QString TRegionalSettings::FormatTimeLeft(std::chrono::seconds left) const
{
    QLocale digits = locale_;
    digits.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto twoDigits = [&](long long value) {
        return digits.toString(value).rightJustified(2, digits.zeroDigit().at(0));
    };
    const long long seconds = std::max<long long>(left.count(), 0);
    return digits.toString(seconds / 3600) + timeSeparator_ + twoDigits(seconds / 60 % 60) + timeSeparator_ +
           twoDigits(seconds % 60);
}

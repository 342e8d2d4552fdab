// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ScoreFormat.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr double HundredthsLimit = 1e15;

// The exact decimal expansion of a double's magnitude, far enough for the rounding to hundredths:
// std::to_chars writes it without the C library's locale, so the point is always '.'.
std::string_view exactDigits(double magnitude, char (&buffer)[512])
{
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 60);
    return std::string_view(buffer, static_cast<size_t>(written.ptr - buffer));
}

} // namespace

int64_t ScoreHundredths(double value)
{
    // Far beyond any score the exact half no longer matters, and the hundredths must fit in 64 bits.
    if (std::isnan(value))
        return 0;
    if (std::fabs(value) >= HundredthsLimit)
        return static_cast<int64_t>(std::copysign(HundredthsLimit * 100.0, value));
    char buffer[512];
    const std::string_view digits = exactDigits(std::fabs(value), buffer);
    const size_t point = digits.find('.');
    int64_t hundredths = 0;
    for (const char digit : digits.substr(0, point))
        hundredths = hundredths * 10 + (digit - '0');
    hundredths = hundredths * 100 + (digits[point + 1] - '0') * 10 + (digits[point + 2] - '0');
    // The digits after the second decimal are exact, so the third alone tells whether the rest is at
    // least one half of the last shown unit.
    if (digits[point + 3] >= '5')
        ++hundredths;
    return std::signbit(value) ? -hundredths : hundredths;
}

QString FormatScore(double value, QChar decimalSeparator)
{
    if (!std::isfinite(value) || std::fabs(value) >= HundredthsLimit)
        return QString::number(value, 'f', 2).replace(u'.', decimalSeparator);
    const int64_t hundredths = ScoreHundredths(value);
    const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    const QString fraction = QString::number(magnitude % 100).rightJustified(2, u'0');
    return (hundredths < 0 ? "-" : "") + QString::number(magnitude / 100) + decimalSeparator + fraction;
}

double ShownScoreValue(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= HundredthsLimit)
        return value;
    return static_cast<double>(ScoreHundredths(value)) / 100.0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

// The regional settings that the program's texts follow: the decimal separator of scores, the short date
// of reports and the long time format of the run clock. Nothing here depends on the C library's locale. Read
// from the system locale at start-up; tests give a locale of their own.
class TRegionalSettings
{
public:
    explicit TRegionalSettings(const QLocale& locale = QLocale::system());

    QChar DecimalSeparator() const;
    // In QLocale's date pattern notation, as the locale gives it ("dd.MM.yyyy" in Russian).
    QString ShortDateFormat() const;
    // In QLocale's time pattern notation: hours, minutes and seconds with two digits each, joined by the
    // locale's time separator, with the AM/PM marker where the locale keeps a 12-hour clock ("H:mm:ss" in
    // Russian, "h:mm:ss AP" in American English). Never a time zone.
    QString LongTimeFormat() const;

    QString FormatShortDate(const QDate& date) const;
    // The short date and the locale's short time: "24.12.2026 15:46" in Russian.
    QString FormatShortDateTime(const QDateTime& moment) const;
    // A number with `decimals` digits after the locale's separator and no group separators: 4,25.
    QString FormatDecimal(double value, int decimals) const;
    // The time-of-day part of an elapsed span, in whole seconds: the display starts again at 0:00:00
    // after 24 hours, and 5 min 7 s reads "0:05:07" in Russian.
    QString FormatElapsed(std::chrono::milliseconds elapsed) const;
    QString FormatElapsed(const QDateTime& start, const QDateTime& now) const;
    // A span counted down, as hours, minutes and seconds joined by the run clock's time separator: no
    // AM/PM marker and no wrap at 24 hours, so 12 min 34 s reads "0:12:34" and 25 hours "25:00:00".
    QString FormatTimeLeft(std::chrono::seconds left) const;

    bool operator==(const TRegionalSettings& other) const = default;

private:
    QLocale locale_;
    QString longTimeFormat_;
    QString timeSeparator_;
};

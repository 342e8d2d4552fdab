// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QChar>
#include <QString>

// "%1.2f": at least one digit before the separator, exactly two after it, a value exactly halfway
// between two printable values going to the one farther from zero (2.125 gives 2,13). The C library
// rounds halves to even on the binary value, which is not the rule a learner's score follows.
// Neither depends on the process's locale: the separator is the caller's.
QString FormatScore(double value, QChar decimalSeparator);

// The hundredths that FormatScore shows, with their sign: 2.125 gives 213, -0.001 gives 0.
int64_t ScoreHundredths(double value);

// The score as FormatScore shows it, as a number: 4.625 gives 4.63. What a run's record keeps, so that
// the record, the report and the class table always agree.
double ShownScoreValue(double value);

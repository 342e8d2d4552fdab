#pragma once

#include <QChar>
#include <QString>

// "%1.2f": at least one digit before the separator, exactly two after it, a value exactly halfway
// between two printable values going to the one farther from zero (2.125 gives 2,13). The C library
// rounds halves to even on the binary value, which is not the rule a learner's score follows.
QString FormatScore(double value, QChar decimalSeparator);

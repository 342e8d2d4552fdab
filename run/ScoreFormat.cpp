#include "run/ScoreFormat.h"

#include <cmath>
#include <cstdio>

QString FormatScore(double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return QString::number(value);

    // glibc prints the exact decimal expansion of a double, so the digits after the second decimal
    // tell exactly whether the rest is at least one half of the last printed unit.
    char exact[512];
    std::snprintf(exact, sizeof exact, "%.60f", std::fabs(value));
    QString digits = QString::fromLatin1(exact);
    const int point = digits.indexOf('.');
    QString integerPart = digits.left(point);
    QString fraction = digits.mid(point + 1, 2);
    const bool roundUp = digits.at(point + 3) >= QChar('5');

    if (roundUp) {
        // Carry through "integer.fraction" as one string of digits.
        QString all = integerPart + fraction;
        int i = all.size() - 1;
        while (i >= 0) {
            if (all[i] == '9') {
                all[i] = '0';
                --i;
            } else {
                all[i] = QChar(all[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            all.prepend('1');
        integerPart = all.left(all.size() - 2);
        fraction = all.right(2);
    }

    const bool negative = std::signbit(value) && (integerPart.toLongLong() != 0 || fraction != "00");
    return (negative ? "-" : "") + integerPart + decimalSeparator + fraction;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Measures the contrast of two colours and moves a colour towards black or white until it can be
// read. ContrastRatio compares luminances built from linearised channels, and ReadableOn tries
// mixed colours against it. Channels run from 0 to 1.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    // The weights add up to 1, so white gives 1 and black 0.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // Share 0 gives `from` and 1 gives `to`; alpha is dropped and the result is opaque.
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * share),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * share),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * share));
}

} // namespace

double ContrastRatio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The order of the colours does not matter, and 0.05 keeps the divisor above zero: white and
    // black give 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background)
{
    if (ContrastRatio(wanted, background) >= ReadableContrast)
        return wanted;
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    const QColor target = ContrastRatio(black, background) > ContrastRatio(white, background) ? black : white;
    // A moved colour goes somewhat further than the least that reads: the edges of thin strokes are drawn
    // in a blend of it and the background.
    constexpr double MovedContrast = ReadableContrast * 4 / 3;
    constexpr int Steps = 20;
    // Steps of 5% stop at the first mix to reach 4.5 * 4 / 3 = 6. Black on black heads for white:
    // step 10 gives about 5.3, step 11 about 6.3 and is returned.
    for (int step = 1; step < Steps; ++step) {
        const QColor candidate = mixed(wanted, target, static_cast<double>(step) / Steps);
        if (ContrastRatio(candidate, background) >= MovedContrast)
            return candidate;
    }
    // Step 20 would be the target itself, so it is returned without another test.
    return target;
}

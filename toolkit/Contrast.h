// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// The contrast of two colours as the accessibility guidelines measure it: from 1 (the same) to 21 (black
// and white); text wants 4.5 at least.
double ContrastRatio(const QColor& first, const QColor& second);

constexpr double ReadableContrast = 4.5;

// `wanted` where it reads well on `background`; else `wanted` moved towards black or white, whichever
// stands further from the background, as far as it takes to read well with some room to spare. A caption's
// colour chosen for a light window (the blue of a link, the red of a warning) so keeps its hue on a dark one.
QColor ReadableOn(const QColor& wanted, const QColor& background);

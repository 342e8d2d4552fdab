// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// A font given as a classic form gives it: a family and a height in pixels. Families that Linux does not
// have become the nearest installed kind: "MS Sans Serif" a sans font, "Times New Roman" a serif one;
// the pixel height stays.
QFont MakeFont(const QString& family, int pixelHeight, bool bold = false);

// The windows were drawn for an 11-pixel "MS Sans Serif" (8 points at 96 dots an inch) and now take the
// system's font. That font stays the measure of what was drawn for it: a caption drawn in another height
// keeps its ratio to it, and the sizes drawn in pixels grow with the font. The classic 8-point font is a
// bitmap font as high as a 12-pixel (9-point) outline font, the desktop's usual default; so the sizes grow
// from there on.
constexpr int DesignFontPixels = 11;
constexpr int DesignLinePixels = 12;
QFont DesignFont();

// `base` (a window's font) made as much larger or smaller as `designPixels` was than the design font; in
// `family` when one is given (a classic family becomes an installed one as MakeFont makes it), else in
// base's own family.
QFont FontLike(const QFont& base, int designPixels, bool bold, const QString& family = {});

// How many times the line spacing of the design font's outline equal `font` has, never less than 1: a size
// drawn in pixels for the design font, grown by it, gives a larger font the room it needs, and a smaller font
// keeps the look as it was drawn.
double DesignScale(const QFont& font);
int DesignedLength(const QFont& font, int designPixels);
QSize DesignedSize(const QFont& font, QSize designed);

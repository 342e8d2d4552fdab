// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

// A font given as a classic form gives it: a family and a height in pixels. Families that Linux does not
// have become the nearest installed kind: "MS Sans Serif" a sans font, "Times New Roman" a serif one;
// the pixel height stays.
QFont MakeFont(const QString& family, int pixelHeight, bool bold = false);

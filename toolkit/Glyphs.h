// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

// The 16 × 16 pictures of the buttons, drawn here on a transparent background.
QPixmap OkGlyph();     // a green check mark (OK and Yes buttons)
QPixmap CancelGlyph(); // a red cross
QPixmap HelpGlyph();   // a blue question mark
// The next buttons' arrow: pointing right, a blue head on a red shaft.
QPixmap NextArrowGlyph();

// The greyed image of a glyph for the disabled state: its shape in grey over a light shadow.
QPixmap GreyedGlyph(const QPixmap& glyph);

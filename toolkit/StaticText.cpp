// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/StaticText.h"

// Sets up a label whose text wraps and starts at the top left, and turns a border style into a
// frame shape and shadow, keeping the style itself in borderStyle_.
TStaticText::TStaticText(QWidget* parent, const QString& name) : TLabel(parent, name)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TStaticText::SetBorderStyle(TStaticBorderStyle style)
{
    borderStyle_ = style;
    switch (style) {
    case TStaticBorderStyle::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case TStaticBorderStyle::Single:
        setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case TStaticBorderStyle::Sunken:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
}

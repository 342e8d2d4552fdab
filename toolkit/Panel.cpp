// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Panel.h"

// Maps the bevel choice onto QFrame's shape and shadow, set together in one call; the constructor
// goes through the same setter to start raised.
TPanel::TPanel(QWidget* parent, const QString& name) : QFrame(parent)
{
    setObjectName(name);
    SetBevelOuter(TPanelBevel::Raised);
}

void TPanel::SetBevelOuter(TPanelBevel bevel)
{
    switch (bevel) {
    case TPanelBevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case TPanelBevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        break;
    case TPanelBevel::Lowered:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/Label.h"

enum class TStaticBorderStyle
{
    None,
    Single,
    Sunken
};

// A label with a frame of its own; its text wraps at the frame's width.
class TStaticText : public TLabel
{
    Q_OBJECT

public:
    explicit TStaticText(QWidget* parent, const QString& name = {});

    void SetBorderStyle(TStaticBorderStyle style);
    TStaticBorderStyle BorderStyle() const { return borderStyle_; }

private:
    TStaticBorderStyle borderStyle_ = TStaticBorderStyle::None;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

enum class TPanelBevel
{
    None,
    Raised,
    Lowered
};

// A plain area that holds other controls, with or without a bevelled edge (raised by default).
class TPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TPanel(QWidget* parent, const QString& name = {});

    void SetBevelOuter(TPanelBevel bevel);
};

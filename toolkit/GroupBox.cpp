// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/GroupBox.h"

// Builds an untitled group box findable by its object name.
TGroupBox::TGroupBox(QWidget* parent, const QString& name) : QGroupBox(parent)
{
    setObjectName(name);
}

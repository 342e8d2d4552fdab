// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>

class QWidget;

// Controls aligned to an edge of their parent, as in a classic form: the parent lays out its aligned
// controls whenever it or one of them changes size or shows or hides: first those at the top, then at the
// bottom, the left and the right, each kind in the order it was aligned, each keeping its own height
// (top, bottom) or width (left, right); a client control fills what is left. Hidden controls take no
// room. The area is the parent's contents rectangle, inside a group box's frame and caption.
enum class TAlign
{
    None,
    Top,
    Bottom,
    Left,
    Right,
    Client
};

void SetAlign(QWidget* control, TAlign align);

// Edges of the parent that a control keeps its distance to when the parent changes size; anchored to
// both opposite edges it stretches. Left and top is where every control starts. The distances are those
// of the moment SetAnchors is called, so set the parent's size and the control's place first.
enum class TAnchor
{
    Left = 0x1,
    Top = 0x2,
    Right = 0x4,
    Bottom = 0x8
};
Q_DECLARE_FLAGS(TAnchors, TAnchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

void SetAnchors(QWidget* control, TAnchors anchors);

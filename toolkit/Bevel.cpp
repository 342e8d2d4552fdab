// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Bevel.h"

#include <QPainter>

// Draws an engraved line as two one-pixel strokes in the palette's Dark and Light colours, along
// one edge of the widget. SetShape stores the edge and asks for a repaint, and paintEvent works
// out the strokes from the current size. The dark stroke lies nearer the top or left: 10 pixels
// high, BottomLine puts dark on row 8, light on row 9.
TBevel::TBevel(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
}

void TBevel::SetShape(TBevelShape shape)
{
    shape_ = shape;
    update();
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const int right = width() - 1;
    const int bottom = height() - 1;
    const auto line = [&](const QColor& colour, int x1, int y1, int x2, int y2) {
        painter.setPen(colour);
        painter.drawLine(x1, y1, x2, y2);
    };
    switch (shape_) {
    case TBevelShape::TopLine:
        line(dark, 0, 0, right, 0);
        line(light, 0, 1, right, 1);
        break;
    case TBevelShape::BottomLine:
        line(dark, 0, bottom - 1, right, bottom - 1);
        line(light, 0, bottom, right, bottom);
        break;
    case TBevelShape::LeftLine:
        line(dark, 0, 0, 0, bottom);
        line(light, 1, 0, 1, bottom);
        break;
    case TBevelShape::RightLine:
        line(dark, right - 1, 0, right - 1, bottom);
        line(light, right, 0, right, bottom);
        break;
    }
}

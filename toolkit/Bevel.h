// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

enum class TBevelShape
{
    TopLine, // a horizontal line along the top edge
    BottomLine,
    LeftLine, // a vertical line along the left edge
    RightLine
};

// An engraved line: a dark line with a light one beside it.
class TBevel : public QWidget
{
    Q_OBJECT

public:
    explicit TBevel(QWidget* parent, const QString& name = {});

    void SetShape(TBevelShape shape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape shape_ = TBevelShape::TopLine;
};

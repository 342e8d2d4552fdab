// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollArea>

// A column of controls beside a window's main part, or under it, as wide as the column needs. Where the
// window is too short for the column (a large font on a small screen) the column scrolls up and down, and
// widens by its scroll bar, rather than letting its controls overlap or leave the window.
class TScrollColumn : public QScrollArea
{
    Q_OBJECT

public:
    TScrollColumn(QWidget* parent, QWidget* column, const QString& name = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A column of wrapped text asks for the height its text takes at the width it is given.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int columnWidth() const;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLayout>
#include <QList>

// A row of controls that wraps onto further rows when its width is less than the controls need (a large
// font on a small screen), as words wrap in a line. In each row the controls with a stretch share the
// width left in proportion to their stretch, never narrower than they need; those without one are as wide
// as they want to be, and the rows are as high as their highest control.
class TWrappingRow : public QLayout
{
public:
    explicit TWrappingRow(int spacing = 6);
    ~TWrappingRow() override;

    void addWidget(QWidget* widget, int stretch);
    // A space that takes the width left, which keeps the controls after it at the right edge.
    void addStretch(int stretch = 1);
    // The height the row takes where there is room (its controls centred in it), the lower height its
    // controls need where there is not.
    void SetPreferredHeight(int height);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& area) override;

private:
    struct TEntry
    {
        QLayoutItem* item;
        int stretch;
    };
    // Places the items in `area` when `place`; returns the height they take.
    int arrange(const QRect& area, bool place) const;

    QList<TEntry> entries_;
    int preferredHeight_ = 0;
};

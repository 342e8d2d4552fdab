// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>

#include "toolkit/WrappingRow.h"

namespace {

// Three buttons drawn 161, 161 and 91 wide, as the intro window's.
class WrappingRow : public testing::Test
{
protected:
    WrappingRow()
    {
        for (int i = 0; i < 3; ++i) {
            buttons[i] = new QPushButton(&area);
            buttons[i]->setMinimumSize(minimumWidths[i], 25);
            row->addWidget(buttons[i], stretches[i]);
        }
        // Without margins the buttons' edges can be compared with the row's width directly.
        row->setContentsMargins(0, 0, 0, 0);
    }

    void layOut(int width)
    {
        // The height follows from the width, so it is asked for first; the test then places the
        // row by hand and needs no shown window.
        area.resize(width, row->heightForWidth(width));
        row->setGeometry(area.rect());
    }

    QWidget area;
    TWrappingRow* row = new TWrappingRow(6);
    const int minimumWidths[3] = {120, 80, 80};
    const int stretches[3] = {161, 161, 91};
    QPushButton* buttons[3];
};

TEST_F(WrappingRow, OneRowSharesTheWidthByTheStretches)
{
    // 161 + 161 + 91 and two gaps of 6 make 425, so each button gets exactly its stretch.
    layOut(425);
    EXPECT_EQ(buttons[0]->width(), 161);
    EXPECT_EQ(buttons[1]->width(), 161);
    EXPECT_EQ(buttons[2]->width(), 91);
    for (QPushButton* button : buttons)
        EXPECT_EQ(button->y(), buttons[0]->y());
    // QRect::right() is the last pixel inside, hence 424 for a width of 425.
    EXPECT_EQ(buttons[2]->geometry().right(), 424);
}

TEST_F(WrappingRow, ANarrowRowWrapsAndNoButtonIsNarrowerThanItNeeds)
{
    // The minimum widths with their gaps need 120 + 6 + 80 + 6 + 80 = 292, more than any of these
    // widths.
    for (const int width : {250, 200, 130}) {
        SCOPED_TRACE(width);
        layOut(width);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(buttons[i]->width(), minimumWidths[i]);
            EXPECT_LE(buttons[i]->geometry().right(), width - 1);
            EXPECT_LE(buttons[i]->geometry().bottom(), area.height() - 1);
        }
        EXPECT_GT(buttons[2]->y(), buttons[0]->y()) << "on a row of its own below";
    }
    // The widest single button sets the limit, as the others can wrap below it.
    EXPECT_EQ(row->minimumSize().width(), 120);
}

} // namespace

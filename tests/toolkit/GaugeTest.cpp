// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>

#include "toolkit/Form.h"
#include "toolkit/Gauge.h"

namespace {

// Drives a gauge through its setters and reads back the clamped progress and the percentage, then
// paints one and samples single pixels of the result. Progress is held between zero and the
// maximum, whichever of the two is changed.
TEST(Gauge, ProgressStaysWithinItsRange)
{
    TForm form;
    TGauge gauge(&form, "Gauge1");
    gauge.SetMaxValue(7);
    gauge.SetProgress(3);
    // 3 * 100 / 7 is 42.86, cut down rather than rounded.
    EXPECT_EQ(gauge.PercentDone(), 42);
    gauge.SetProgress(9);
    EXPECT_EQ(gauge.Progress(), 7);
    EXPECT_EQ(gauge.PercentDone(), 100);
    // Lowering the maximum pulls the progress down from 7 to 5.
    gauge.SetMaxValue(5);
    EXPECT_EQ(gauge.Progress(), 5);
    gauge.SetProgress(-1);
    EXPECT_EQ(gauge.Progress(), 0);
    // A zero maximum yields 0 percent instead of a division by zero.
    gauge.SetMaxValue(0);
    EXPECT_EQ(gauge.PercentDone(), 0);
}

TEST(Gauge, FillsClockwiseFromTwelveWithoutABorder)
{
    TForm form;
    form.SetClientSize(120, 120);
    TGauge gauge(&form, "Gauge1");
    gauge.setGeometry(10, 10, 100, 100);
    gauge.SetForeColor(QColor(0, 128, 0));
    gauge.SetShowText(false);
    gauge.SetMaxValue(4);
    gauge.SetProgress(1);
    form.show();

    const QImage quarter = gauge.grab().toImage();
    // One part of four fills the quarter from twelve to three o'clock; the centre is at (50, 50).
    EXPECT_EQ(quarter.pixelColor(70, 30), QColor(0, 128, 0));     // upper right: done
    EXPECT_EQ(quarter.pixelColor(30, 70), QColor(255, 255, 255)); // lower left: to do
    EXPECT_EQ(quarter.pixelColor(1, 1), form.palette().color(QPalette::Window));

    gauge.SetProgress(0);
    const QImage empty = gauge.grab().toImage();
    EXPECT_EQ(empty.pixelColor(70, 30), QColor(255, 255, 255));
}

} // namespace

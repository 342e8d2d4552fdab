// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "toolkit/Contrast.h"

namespace {

// Checks the contrast measure and the function that adjusts a colour until it can be read on a
// given background. The second test uses the measure to judge the adjusted colours, so the first
// one pins it to known values.
TEST(Contrast, MeasuresAsTheAccessibilityGuidelinesDo)
{
    // Black on white is the largest ratio, (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1, the
    // smallest.
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::white), 1.0);
    EXPECT_NEAR(ContrastRatio(QColor(0, 0, 255), Qt::white), 8.6, 0.1);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::red, Qt::black), ContrastRatio(Qt::black, Qt::red));
}

// A colour that reads stays; one that does not moves towards black or white, keeping something of its hue.
TEST(Contrast, AColourThatDoesNotReadIsMovedUntilItDoes)
{
    const struct
    {
        const char* what;
        QColor wanted;
        QColor background;
    } cases[] = {
        {"the blue of a link on a dark window", QColor(0, 0, 255), QColor(53, 53, 53)},
        {"the red of a warning on a dark window", QColor(192, 0, 0), QColor(53, 53, 53)},
        {"white on the white of a gauge", Qt::white, Qt::white},
        {"the blinking black on a dark button", Qt::black, QColor(53, 53, 53)},
        {"pale grey on a light window", QColor(200, 200, 200), QColor(239, 239, 239)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QColor readable = ReadableOn(c.wanted, c.background);
        EXPECT_GE(ContrastRatio(readable, c.background), ReadableContrast);
        // Each pair starts out unreadable, so getting the wanted colour back would be a failure.
        EXPECT_NE(readable, c.wanted);
    }
    EXPECT_GT(ReadableOn(QColor(0, 0, 255), QColor(53, 53, 53)).blue(),
              ReadableOn(QColor(0, 0, 255), QColor(53, 53, 53)).red())
        << "still blue";
    // These already read on white and must come back unchanged.
    for (const QColor& kept : {QColor(0, 0, 255), QColor(192, 0, 0), QColor(0, 0, 0)})
        EXPECT_EQ(ReadableOn(kept, Qt::white), kept);
}

} // namespace

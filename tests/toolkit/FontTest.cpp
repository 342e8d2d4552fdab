// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>

#include "tests/support/QtPrinters.h"
#include "toolkit/Font.h"

namespace {

// Checks that MakeFont swaps classic family names for fonts the system has, at the same pixel
// height and weight. QFontInfo describes the font actually matched rather than the one requested,
// so the checks see the outcome of the substitution.
TEST(Font, ClassicFamiliesBecomeInstalledOnesOfTheSameHeight)
{
    const QStringList installed = QFontDatabase::families();
    const struct
    {
        const char* family;
        int pixels;
        bool bold;
    } cases[] = {{"MS Sans Serif", 11, false}, {"MS Sans Serif", 13, true}, {"Times New Roman", 24, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const QFontInfo info(MakeFont(c.family, c.pixels, c.bold));
        EXPECT_EQ(info.pixelSize(), c.pixels);
        EXPECT_EQ(info.bold(), c.bold);
        EXPECT_TRUE(installed.contains(info.family())) << info.family().toStdString();
        std::cout << c.family << " is drawn with " << info.family().toStdString() << "\n";
    }
    // The sans serif family must not fall back to a serif one.
    EXPECT_NE(QFontInfo(MakeFont("MS Sans Serif", 11)).styleHint(), QFont::Serif);
}

} // namespace

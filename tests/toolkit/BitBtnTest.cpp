// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>

#include "tests/support/QtPrinters.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/Glyphs.h"

namespace {

// Checks the button with a picture: what each standard kind sets, how the glyph looks enabled and
// greyed, and how the caption colour and the modal result behave. Drawing is judged by pixels, so
// the helper here looks for a fully opaque pixel of an exact colour and ignores blended edges. Its
// starting column lets a test prove on which side of the button the glyph stands.
bool hasColour(const QImage& image, QRgb colour, int fromX = 0)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff) && qAlpha(image.pixel(x, y)) == 255)
                return true;
    return false;
}

TEST(BitBtn, StandardKinds)
{
    const struct
    {
        TBitBtnKind kind;
        TModalResult result;
        bool isDefault;
        bool cancel;
    } cases[] = {
        {TBitBtnKind::Ok, TModalResult::Ok, true, false},
        {TBitBtnKind::Cancel, TModalResult::Cancel, false, true},
        {TBitBtnKind::Yes, TModalResult::Yes, true, false},
        {TBitBtnKind::Help, TModalResult::None, false, false},
    };
    TForm form;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // The button lives for one case only, so two default buttons never share the form.
        TBitBtn button(&form);
        button.SetKind(c.kind);
        EXPECT_EQ(button.ModalResult(), c.result);
        EXPECT_EQ(button.isDefault(), c.isDefault);
        EXPECT_EQ(button.Cancel(), c.cancel);
        EXPECT_EQ(button.Glyph().size(), QSize(16, 16));
        EXPECT_FALSE(button.DisabledGlyph().isNull());
    }
}

TEST(BitBtn, TheNextArrowIsABlueHeadOnARedShaft)
{
    const QImage arrow = NextArrowGlyph().toImage();
    ASSERT_EQ(arrow.size(), QSize(16, 16));
    // Samples a point on the shaft and one in the head; the two points outside the arrow must be
    // transparent.
    EXPECT_EQ(arrow.pixelColor(3, 7), QColor(255, 0, 0));
    EXPECT_EQ(arrow.pixelColor(11, 8), QColor(0, 0, 255));
    EXPECT_EQ(qAlpha(arrow.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(arrow.pixel(3, 1)), 0);

    const QImage greyed = GreyedGlyph(NextArrowGlyph()).toImage();
    EXPECT_FALSE(hasColour(greyed, qRgb(255, 0, 0)));
    EXPECT_FALSE(hasColour(greyed, qRgb(0, 0, 255)));
    // Greying changes the colours but must keep the shape opaque.
    EXPECT_EQ(qAlpha(greyed.pixel(11, 8)), 255);
}

TEST(BitBtn, TheGlyphStandsRightOfTheCaptionAndGreysWhenDisabled)
{
    TForm form;
    TBitBtn next(&form, "BitBtnNext");
    next.setText("Далее  ");
    next.SetGlyph(NextArrowGlyph());
    next.SetLayout(TButtonLayout::GlyphRight);
    next.setGeometry(0, 0, 146, 25);
    form.show();

    const QImage enabled = next.grab().toImage();
    // Searches from column 73 of 146, so blue in the left half would not satisfy it.
    EXPECT_TRUE(hasColour(enabled, qRgb(0, 0, 255), next.width() / 2));
    next.setEnabled(false);
    const QImage disabled = next.grab().toImage();
    EXPECT_FALSE(hasColour(disabled, qRgb(0, 0, 255)));
    EXPECT_FALSE(hasColour(disabled, qRgb(255, 0, 0)));
}

TEST(BitBtn, TheCaptionColourIsReadAndSet)
{
    TForm form;
    TBitBtn next(&form, "BitBtnNext");
    // The system colour counts as not black even where the theme paints it black, so the first blink
    // tick turns the caption black.
    EXPECT_FALSE(IsBlack(next.FontColor()));

    next.SetFontColor(QColor(255, 0, 0));
    EXPECT_FALSE(IsBlack(next.FontColor()));
    next.SetFontColor(QColor(0, 0, 0));
    EXPECT_TRUE(IsBlack(next.FontColor()));
    // Transparency does not count for blackness, while a single step of blue already does.
    EXPECT_TRUE(IsBlack(QColor(0, 0, 0, 128)));
    EXPECT_FALSE(IsBlack(QColor(0, 0, 1)));
}

TEST(BitBtn, AClickHandsTheModalResultToTheWindowFirst)
{
    TForm form;
    TBitBtn ok(&form, "BitBtn1");
    ok.SetKind(TBitBtnKind::Ok);
    TModalResult seen = TModalResult::None;
    // The handler runs after the form has received the result, so it can read it there.
    ok.OnClick = [&] { seen = form.ModalResult(); };
    ok.click();
    EXPECT_EQ(seen, TModalResult::Ok);
}

} // namespace

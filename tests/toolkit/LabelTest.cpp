// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/StaticText.h"

namespace {

TEST(Label, CaptionsArePlainTextWithCarriageReturnLines)
{
    TForm form;
    TStaticText text(&form, "StaticText1");
    text.SetCaption("Повторно ответить на вопрос.\r\rПри верном ответе <b>прибавится</b> 75% & 25%");
    EXPECT_EQ(text.text(), "Повторно ответить на вопрос.\n\nПри верном ответе <b>прибавится</b> 75% & 25%");
    EXPECT_EQ(text.textFormat(), Qt::PlainText);
    text.SetBorderStyle(TStaticBorderStyle::Sunken);
    EXPECT_EQ(text.frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(text.wordWrap());
}

TEST(Label, ALinkLooksLikeOneAndAnswersClicks)
{
    TForm form;
    TLabel link(&form, "StaticTextLink");
    link.setGeometry(16, 90, 251, 17);
    link.SetCaption("https://example.org/article");
    link.SetLinkLook();
    int clicks = 0;
    link.OnClick = [&] { ++clicks; };
    form.show();

    EXPECT_EQ(link.FontColor(), QColor(0, 0, 255));
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    testsupport::mouseClick(&link);
    EXPECT_EQ(clicks, 1);
    link.setEnabled(false);
    testsupport::mouseClick(&link);
    EXPECT_EQ(clicks, 1);
}

} // namespace

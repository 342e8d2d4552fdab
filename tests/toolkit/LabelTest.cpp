// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QApplication>

#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/StaticText.h"

namespace {

// Covers captions and link labels: how a caption's text is converted, how a label made a link
// looks, and how it is operated by mouse, keyboard and screen reader. The link tests share a
// fixture whose click counter is raised by OnClick, so every way of opening the link is measured
// by the same number.
TEST(Label, CaptionsArePlainTextWithCarriageReturnLines)
{
    TForm form;
    TStaticText text(&form, "StaticText1");
    text.SetCaption("Повторно ответить на вопрос.\r\rПри верном ответе <b>прибавится</b> 75% & 25%");
    // Each carriage return becomes one line feed, so the pair gives an empty line. The tags and
    // the ampersand stay as characters because the format is plain text.
    EXPECT_EQ(text.text(), "Повторно ответить на вопрос.\n\nПри верном ответе <b>прибавится</b> 75% & 25%");
    EXPECT_EQ(text.textFormat(), Qt::PlainText);
    text.SetBorderStyle(TStaticBorderStyle::Sunken);
    EXPECT_EQ(text.frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(text.wordWrap());
}

// A link label on a window of its own, counting its clicks.
struct LinkLabel : testing::Test
{
    // Declared before the link, which takes it as parent and has to be destroyed first.
    TForm form;
    TLabel link{&form, "StaticTextLink"};
    int clicks = 0;

    void SetUp() override
    {
        link.setGeometry(16, 90, 251, 17);
        link.SetCaption("https://example.org/article");
        link.SetLinkLook();
        link.OnClick = [this] { ++clicks; };
    }
};

TEST_F(LinkLabel, LooksLikeOneAndAnswersClicks)
{
    form.show();

    EXPECT_EQ(link.FontColor(), QColor(0, 0, 255));
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    testsupport::mouseClick(&link);
    EXPECT_EQ(clicks, 1);
    // A disabled link ignores the mouse, so the count stays at 1.
    link.setEnabled(false);
    testsupport::mouseClick(&link);
    EXPECT_EQ(clicks, 1);
}

// A learner without a mouse reaches each link by Tab and opens it with Enter or Space; a screen reader
// reads it as a link that it can press. A plain label stays out of the way.
TEST_F(LinkLabel, TakesTheFocusAndOpensByTheKeys)
{
    TLabel plain(&form, "Label1");
    plain.SetCaption("Методика:");
    plain.setGeometry(16, 40, 251, 17);
    form.show();
    // The focus arrives only when the window becomes active, which may take a few events, hence
    // the wait.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return QApplication::focusWidget() == &link; }, "the focus on the link"))
        << "the link is the window's only stop";
    EXPECT_EQ(plain.focusPolicy(), Qt::NoFocus);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        // Compared with the count before the key, so each key must click exactly once.
        const int before = clicks;
        testsupport::pressKey(&form, key);
        EXPECT_EQ(clicks, before + 1);
    }
    testsupport::pressKey(&form, Qt::Key_A);
    // Three from the loop above; a letter key adds none.
    EXPECT_EQ(clicks, 3);

    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(&link);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::Link);
    EXPECT_EQ(spoken->text(QAccessible::Name), "https://example.org/article");
    ASSERT_NE(spoken->actionInterface(), nullptr);
    // Pressing through the accessibility interface must run the same OnClick, which makes the
    // fourth click.
    spoken->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks, 4);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&plain)->role(), QAccessible::StaticText);
}

} // namespace

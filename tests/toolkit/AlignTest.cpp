// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "toolkit/Align.h"
#include "toolkit/Form.h"
#include "toolkit/GroupBox.h"
#include "toolkit/Panel.h"

// Readable rectangles in failure messages.
void PrintTo(const QRect& rect, std::ostream* os)
{
    *os << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

// Edges are served before the client whatever the order of the calls: the question box is aligned
// first here and still gets what the others leave. Top and bottom take the full width, so the side
// panel starts below the label.
TEST(Align, EdgesFirstThenTheClientFillsTheRest)
{
    TForm form;
    form.SetClientSize(740, 570);
    auto* label = new QWidget(&form);
    // Only the size across the edge counts, here the height of 33; the width of 10 is replaced by
    // the form's.
    label->resize(10, 33);
    auto* strip = new TPanel(&form, "Panel1");
    strip->resize(10, 55);
    auto* answer = new TGroupBox(&form, "GroupBox2");
    answer->resize(10, 152);
    auto* question = new TGroupBox(&form, "GroupBox1");
    auto* side = new TPanel(&form, "PanelControl");
    side->resize(160, 10);
    SetAlign(question, TAlign::Client);
    SetAlign(label, TAlign::Top);
    SetAlign(strip, TAlign::Bottom);
    SetAlign(answer, TAlign::Bottom);
    SetAlign(side, TAlign::Right);

    // At 740x570 the client gets 580x330: 740 - 160 wide and 570 - 33 - 55 - 152 high. The strip
    // keeps the very bottom and the answer box stacks above it.
    const auto check = [&](int width, int height) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        EXPECT_EQ(label->geometry(), QRect(0, 0, width, 33));
        EXPECT_EQ(strip->geometry(), QRect(0, height - 55, width, 55));
        EXPECT_EQ(answer->geometry(), QRect(0, height - 55 - 152, width, 152));
        EXPECT_EQ(side->geometry(), QRect(width - 160, 33, 160, height - 33 - 55 - 152));
        EXPECT_EQ(question->geometry(), QRect(0, 33, width - 160, height - 33 - 55 - 152));
    };
    // The layout must hold before the window is first shown.
    check(740, 570);
    form.show();
    form.resize(600, 450);
    check(600, 450);

    // A hidden control gives up its place at once: the client widens from 440 to 600.
    side->hide();
    EXPECT_EQ(question->geometry(), QRect(0, 33, 600, 450 - 33 - 55 - 152));
}

TEST(Align, AClientInsideAGroupBoxStaysWithinItsFrame)
{
    TForm form;
    form.SetClientSize(400, 300);
    auto* box = new TGroupBox(&form, "GroupBox1");
    box->setTitle("Вопрос №1");
    box->setGeometry(0, 0, 400, 300);
    auto* view = new QWidget(box);
    SetAlign(view, TAlign::Client);
    EXPECT_EQ(view->geometry(), box->contentsRect());
    // The title and frame take room at the top, so the client cannot start at 0.
    EXPECT_GT(view->geometry().top(), 0);
}

TEST(Align, AnchorsKeepTheDistanceToTheirEdges)
{
    TForm form;
    form.SetClientSize(400, 55);
    auto* ok = new QWidget(&form);
    ok->setGeometry(8, 22, 145, 25);
    auto* time = new QWidget(&form);
    time->setGeometry(232, 16, 160, 31);
    auto* wide = new QWidget(&form);
    wide->setGeometry(10, 5, 380, 10);
    SetAnchors(ok, TAnchor::Left | TAnchor::Bottom);
    SetAnchors(time, TAnchor::Right | TAnchor::Bottom);
    SetAnchors(wide, TAnchor::Left | TAnchor::Right | TAnchor::Top);

    form.show();
    // The form grows by 100 and 25. A control held right or bottom moves by that much, 232 to 332
    // and 22 to 47; one held on both sides stretches instead, 380 to 480.
    form.resize(500, 80);
    EXPECT_EQ(ok->geometry(), QRect(8, 47, 145, 25));
    EXPECT_EQ(time->geometry(), QRect(332, 41, 160, 31));
    EXPECT_EQ(wide->geometry(), QRect(10, 5, 480, 10));
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include <QRadioButton>

#include "tests/support/QtPrinters.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Form.h"
#include "toolkit/RadioGroup.h"

namespace {

// Checks that a TRadioGroup keeps its index, its buttons and its OnClick calls in step, whether
// the selection is changed by the program, by a button's click or by the mouse. The fixture's
// handler adds the current index to clicks, so that list shows both how often the handler ran and
// what was selected by then. The tests compare it with ItemIndex and with a count of the buttons
// that are really checked.
class RadioGroup : public testing::Test
{
protected:
    void SetUp() override
    {
        group->setGeometry(16, 8, 273, 89);
        group->setTitle("Пароль открытия файла теста");
        group->SetItems({"ввести пароль:", "нет пароля"});
        group->OnClick = [this] { clicks << group->ItemIndex(); };
        form.show();
    }

    int checkedButtons() const
    {
        int checked = 0;
        for (int i = 0; i < group->ItemCount(); ++i)
            checked += group->ItemButton(i)->isChecked() ? 1 : 0;
        return checked;
    }

    TForm form;
    TRadioGroup* group = new TRadioGroup(&form, "RadioGroupPass");
    QList<int> clicks;
};

TEST_F(RadioGroup, TheProgramsSelectionRunsTheClickButClearingDoesNot)
{
    EXPECT_EQ(group->ItemIndex(), -1);
    group->SetItemIndex(0);
    group->SetItemIndex(0);
    group->SetItemIndex(1);
    // Three calls give two entries: choosing item 0 again is no change and runs nothing.
    EXPECT_EQ(clicks, QList<int>({0, 1}));

    group->SetItemIndex(-1);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(checkedButtons(), 0);
    // The list is as before, so clearing the selection does not call the handler.
    EXPECT_EQ(clicks, QList<int>({0, 1}));

    // After clearing, the same item becomes the selected one again.
    group->SetItemIndex(1);
    EXPECT_EQ(clicks, QList<int>({0, 1, 1}));
    EXPECT_EQ(checkedButtons(), 1);
}

TEST_F(RadioGroup, AUserClickRunsItOncePerChange)
{
    group->ItemButton(1)->click();
    group->ItemButton(1)->click();
    group->ItemButton(0)->click();
    EXPECT_EQ(clicks, QList<int>({1, 0}));
    EXPECT_EQ(group->ItemIndex(), 0);

    // The point lies near the left edge at half height, so this goes through real mouse handling,
    // unlike click() above.
    testsupport::mouseClick(group->ItemButton(1), QPoint(6, group->ItemButton(1)->height() / 2));
    EXPECT_EQ(group->ItemIndex(), 1);
    group->setEnabled(false);
    testsupport::mouseClick(group->ItemButton(0), QPoint(6, group->ItemButton(0)->height() / 2));
    EXPECT_EQ(group->ItemIndex(), 1);
}

TEST_F(RadioGroup, TheClickHandlerMayClearTheSelection)
{
    group->SetItemText(1, "- - - - - - - -");
    // Clearing from inside the handler works because the new index is already set when the handler
    // runs, and because clearing does not call it again, which would recurse.
    group->OnClick = [this] {
        clicks << group->ItemIndex();
        if (group->ItemText(group->ItemIndex()).startsWith('-'))
            group->SetItemIndex(-1);
    };
    group->ItemButton(1)->click();
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(checkedButtons(), 0);
    group->ItemButton(1)->click();
    EXPECT_EQ(group->ItemIndex(), -1);
    group->ItemButton(0)->click();
    // Item 1 is there twice: the handler cleared it after the first click, so the second click was
    // a change again.
    EXPECT_EQ(clicks, QList<int>({1, 1, 0}));
    EXPECT_EQ(group->ItemIndex(), 0);
}

TEST_F(RadioGroup, ItemsAreReplacedAndRefilled)
{
    group->SetItemIndex(1);
    group->SetItemText(1, "- - - - - - - -");
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(group->Items(), QStringList({"ввести пароль:", "- - - - - - - -"}));

    // Drops the entry made by SetItemIndex(1), so that the check below sees only what clearing and
    // refilling do.
    clicks.clear();
    group->ItemsClear();
    for (int p = 1; p <= 3; ++p)
        group->ItemsAdd(QString("%1 вариант").arg(p));
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(group->ItemCount(), 3);
    EXPECT_EQ(checkedButtons(), 0);
    EXPECT_TRUE(clicks.isEmpty());
    group->ItemButton(2)->click();
    EXPECT_EQ(clicks, QList<int>({2}));

    // With three items the indexes run from 0 to 2. SetItemIndex also takes -1, to clear, while
    // SetItemText refuses it.
    EXPECT_THROW(group->SetItemIndex(3), std::out_of_range);
    EXPECT_THROW(group->SetItemText(-1, "x"), std::out_of_range);
}

TEST_F(RadioGroup, ItemsShareTheFrameEvenly)
{
    const QRect first = group->ItemButton(0)->geometry();
    const QRect second = group->ItemButton(1)->geometry();
    EXPECT_EQ(first.height(), second.height());
    // QRect::bottom() is top plus height minus 1, so the added 1 means no gap and no overlap: a
    // first item from 20 to 49 puts the second at 50.
    EXPECT_EQ(second.top(), first.bottom() + 1);
    // The space above the first item is left for the group's title.
    EXPECT_GT(first.top(), 0);
    EXPECT_LE(second.bottom(), group->height());
}

// The group keeps one selection without Qt's button group: a click on the selected item keeps it, and a
// click on another moves the selection there.
TEST_F(RadioGroup, OneItemAtMostIsSelectedAndAClickOnItKeepsIt)
{
    group->ItemButton(0)->click();
    group->ItemButton(0)->click();
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(checkedButtons(), 1);
    group->ItemButton(1)->click();
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(checkedButtons(), 1);
    EXPECT_TRUE(group->ItemButton(1)->isChecked());
    EXPECT_EQ(clicks, QList<int>({0, 1}));

    group->SetItemAccessibleName(1, "2) нет пароля");
    EXPECT_EQ(group->ItemButton(1)->accessibleName(), "2) нет пароля");
    EXPECT_THROW(group->SetItemAccessibleName(2, "3)"), std::out_of_range);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "run/RetryFormUnit.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WindowTesting.h"

using testsupport::ModalStep;

namespace {

// The size may grow with the system font, so the layout is checked by how the controls stand to
// one another and not by fixed coordinates.
TEST(RetryForm, IsAFixedDialogWithItsTexts)
{
    TRetryForm form;
    EXPECT_EQ(form.windowTitle(), "Ошибка");
    // As drawn, 664 by 171, and as much higher as the texts need in the system's font.
    EXPECT_EQ(form.width(), 664);
    EXPECT_GE(form.height(), 171);
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.BorderStyle(), TFormBorderStyle::Dialog);
    // With the system menu alone the title bar can close the window but not minimise or maximise
    // it.
    EXPECT_EQ(form.BorderIcons(), TBorderIcons(TBorderIcon::SystemMenu));

    EXPECT_EQ(form.Label1->Caption(), "Вы ответили неверно. Повторить попытку сейчас?");
    // The size is checked as a ratio: a 9 point window font needs 9 * 16 / 11, about 13.1 points,
    // here.
    EXPECT_TRUE(form.Label1->font().bold());
    // Drawn at 16 pixels beside the window's 11: as much larger than the system's font.
    EXPECT_DOUBLE_EQ(form.Label1->font().pointSizeF(), form.font().pointSizeF() * 16 / 11);
    EXPECT_TRUE(form.Label1->alignment() & Qt::AlignHCenter);

    EXPECT_EQ(form.BitBtn1->text(), "Да");
    EXPECT_EQ(form.BitBtn1->Kind(), TBitBtnKind::Yes);
    // This is the value ShowModal() returns when the button is clicked.
    EXPECT_EQ(form.BitBtn1->ModalResult(), TModalResult::Yes);
    EXPECT_TRUE(form.BitBtn1->isDefault());
    EXPECT_EQ(form.BitBtn2->text(), "Нет");
    EXPECT_EQ(form.BitBtn2->Kind(), TBitBtnKind::Cancel);
    EXPECT_EQ(form.BitBtn2->ModalResult(), TModalResult::Cancel);
    // Makes Esc act as this button.
    EXPECT_TRUE(form.BitBtn2->Cancel());

    // The divider stands between the two halves, each button and its text on one side of it.
    const int divider = form.Bevel1->geometry().center().x();
    // Comparing edges with the divider's centre proves that nothing crosses it, whatever width the
    // font gives the controls.
    EXPECT_LT(form.BitBtn1->geometry().right(), divider);
    EXPECT_LT(form.StaticText1->geometry().right(), divider);
    EXPECT_GT(form.BitBtn2->geometry().left(), divider);
    EXPECT_GT(form.StaticText2->geometry().left(), divider);
    EXPECT_GT(form.StaticText1->geometry().top(), form.BitBtn1->geometry().bottom());

    // An empty entry stands for a blank line, so the paragraph breaks of the text are compared as
    // well.
    EXPECT_EQ(form.StaticText1->Caption().split('\n'),
              QStringList({"Повторно ответить на вопрос.", "",
                           "При верном ответе прибавится 75% стоимости вопроса; при неверном - отнимется 25% "
                           "стоимости вопроса"}));
    EXPECT_EQ(form.StaticText2->Caption().split('\n'),
              QStringList({"Будет показан правильный ответ.", "", "Когда данный вопрос повторится снова,",
                           "при его правильном ответе прибавится 50% стоимости вопроса,",
                           "при неверном - отнимется 50% стоимости вопроса"}));
    for (const TStaticText* text : {form.StaticText1, form.StaticText2}) {
        EXPECT_EQ(text->BorderStyle(), TStaticBorderStyle::Sunken);
        // Every line fits: the word-wrapped text is no taller than its frame.
        EXPECT_LE(text->heightForWidth(text->width()), text->height()) << text->objectName().toStdString();
    }
}

// Enter counts as "Да", while Esc and the close box count as "Нет", so dismissing the dialog never
// starts a new attempt.
TEST(RetryForm, OnlyDaGivesYes)
{
    const struct
    {
        const char* how;
        // Queues one way of closing the dialog on the step that waits for it.
        std::function<void(ModalStep&)> answer;
        TModalResult result;
    } cases[] = {
        {"Да", [](ModalStep& box) { box.click("Да"); }, TModalResult::Yes},
        {"Enter", [](ModalStep& box) { box.press(Qt::Key_Return); }, TModalResult::Yes},
        {"Нет", [](ModalStep& box) { box.click("Нет"); }, TModalResult::Cancel},
        {"Esc", [](ModalStep& box) { box.press(Qt::Key_Escape); }, TModalResult::Cancel},
        {"close box", [](ModalStep& box) { box.check([](QWidget* dialog) { dialog->close(); }); },
         TModalResult::Cancel},
    };
    // One form serves all the cases, so a result left over from an earlier showing would be
    // noticed: "Нет" comes after two showings that gave Yes.
    TRetryForm form;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The step is queued before ShowModal(), which does not return until the dialog is closed.
        testsupport::ModalAnswers answers;
        c.answer(answers.expect("Ошибка", "Вы ответили неверно. Повторить попытку сейчас?"));
        EXPECT_EQ(form.ShowModal(), c.result);
        EXPECT_FALSE(form.isVisible());
    }
}

// A learner who went to "Нет" by Tab once still has Enter for "Да" the next time.
TEST(RetryForm, EachShowingPutsTheFocusOnDa)
{
    // The same form is shown twice on purpose, as a new one would have no earlier focus to forget.
    TRetryForm form;
    const auto focusedName = [](QWidget* box) {
        return box->focusWidget() ? box->focusWidget()->objectName() : QString("(none)");
    };
    {
        // The inner scope ends these answers before the second set is made.
        testsupport::ModalAnswers answers;
        answers.expect("Ошибка")
            .check([&](QWidget* box) {
                EXPECT_EQ(focusedName(box), "BitBtn1");
                // Tab moves the focus to "Нет", and Enter then presses the focused button, so this
                // showing ends with Cancel although "Да" is the default.
                testsupport::keyClick(box->focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(focusedName(box), "BitBtn2");
            })
            .press(Qt::Key_Return);
        EXPECT_EQ(form.ShowModal(), TModalResult::Cancel);
    }
    testsupport::ModalAnswers answers;
    answers.expect("Ошибка")
        .check([&](QWidget* box) { EXPECT_EQ(focusedName(box), "BitBtn1"); })
        .press(Qt::Key_Return);
    // Yes comes from the same key that gave Cancel before, so the focus must have gone back to
    // "Да".
    EXPECT_EQ(form.ShowModal(), TModalResult::Yes);
}

} // namespace

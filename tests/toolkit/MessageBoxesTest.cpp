// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QMessageBox>

#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "toolkit/Form.h"
#include "toolkit/MessageBoxes.h"

namespace {

// Opens the error and confirmation boxes and examines them from inside while they block the
// caller. Each test queues an expected title and text with ModalAnswers, lets a check look at the
// live QMessageBox, and then answers it. This helper returns the button captions sorted, so that
// the comparisons do not depend on the platform's order of buttons.
QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

TEST(MessageBoxes, AnErrorIsTitledOwnedAndHasOnlyOk)
{
    TForm owner;
    owner.show();
    testsupport::ModalAnswers answers;
    answers.expect("Ошибка", "Не удалось открыть файл")
        .check([&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->icon(), QMessageBox::Critical);
            EXPECT_EQ(buttonTexts(message), QStringList({"OK"}));
            // The owner must be the box's parent, which keeps the box on top of the window it
            // belongs to.
            EXPECT_EQ(message->parentWidget(), &owner);
        })
        .click("OK");
    ShowError(&owner, "Не удалось открыть файл");
}

// Enter counts as yes, so that is the default button, whereas Esc and the close box both count as
// no.
TEST(MessageBoxes, OnlyYesGoesOn)
{
    const struct
    {
        const char* how;
        std::function<void(testsupport::ModalStep&)> answer;
        bool yes;
    } cases[] = {
        {"Да", [](testsupport::ModalStep& s) { s.click("Да"); }, true},
        {"Enter", [](testsupport::ModalStep& s) { s.press(Qt::Key_Return); }, true},
        {"Нет", [](testsupport::ModalStep& s) { s.click("Нет"); }, false},
        {"Esc", [](testsupport::ModalStep& s) { s.press(Qt::Key_Escape); }, false},
        {"close box", [](testsupport::ModalStep& s) { s.check([](QWidget* box) { box->close(); }); }, false},
    };
    TForm owner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        testsupport::ModalAnswers answers;
        testsupport::ModalStep& step = answers.expect("Подтверждение", "Прекратить тестирование?");
        // Queued ahead of the case's own answer, so the box is examined before it is closed.
        step.check([&](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->icon(), QMessageBox::Question);
            EXPECT_EQ(buttonTexts(message), QStringList({"Да", "Нет"}));
        });
        c.answer(step);
        EXPECT_EQ(AskConfirmation(&owner, "Прекратить тестирование?"), c.yes);
    }
}

TEST(MessageBoxes, TextIsShownAsWritten)
{
    testsupport::ModalAnswers answers;
    answers.expect("Подтверждение", "a < b & c\nвторая строка").click("Нет");
    // The carriage return is shown as a line feed, while the less-than sign and the ampersand come
    // through unchanged and are not taken for markup or a shortcut mark.
    EXPECT_FALSE(AskConfirmation(nullptr, "a < b & c\rвторая строка"));
}

} // namespace

namespace {

TEST(MessageBoxes, ABoxIsAtLeastAsWideAsItsTitle)
{
    testsupport::ModalAnswers answers;
    answers.expect("Подтверждение")
        .check([](QWidget* box) {
            // Measured in bold, since title bars are often drawn so and bold text is usually
            // wider.
            QFont bold = box->font();
            bold.setBold(true);
            // With room for the title bar's icon and its three buttons, as a window manager draws them.
            EXPECT_GE(box->width(),
                      QFontMetrics(bold).horizontalAdvance(QString::fromUtf8("Подтверждение")) + 140)
                << box->width();
        })
        .click("Нет");
    // The text is a single character, so the width has to come from the title and not from the
    // message.
    AskConfirmation(nullptr, "?");
}

} // namespace

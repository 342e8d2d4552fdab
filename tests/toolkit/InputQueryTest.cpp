// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QPushButton>

#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "toolkit/InputQuery.h"

namespace {

// Runs the input box against queued answers and checks both what it returns and what it leaves in
// the caller's string. InputQuery blocks until the box is closed, so every test first tells
// ModalAnswers what to expect and do, then makes the call. The remaining tests look inside the
// open box at its field, its accessible names and its buttons.
const QString Caption = "Авторизация слушателя";
const QString Prompt = "Введите номер группы";

// The string is both input and output: it is replaced on OK or Enter and left alone on every way
// of cancelling.
TEST(InputQuery, OkWritesTheEditedFieldBack)
{
    const struct
    {
        const char* how;
        std::function<void(testsupport::ModalStep&)> answer;
        bool ok;
        const char* value;
    } cases[] = {
        {"OK", [](testsupport::ModalStep& s) { s.type("ИВТ-21").click("OK"); }, true, "ИВТ-21"},
        {"Enter", [](testsupport::ModalStep& s) { s.type("ИВТ-22").press(Qt::Key_Return); }, true, "ИВТ-22"},
        {"empty OK", [](testsupport::ModalStep& s) { s.type("").click("OK"); }, true, ""},
        {"blanks OK", [](testsupport::ModalStep& s) { s.type("   ").click("OK"); }, true, "   "},
        {"untouched OK", [](testsupport::ModalStep& s) { s.click("OK"); }, true, "101"},
        {"Отмена", [](testsupport::ModalStep& s) { s.type("ИВТ-23").click("Отмена"); }, false, "101"},
        {"Esc", [](testsupport::ModalStep& s) { s.type("ИВТ-24").press(Qt::Key_Escape); }, false, "101"},
        {"close box", [](testsupport::ModalStep& s) { s.check([](QWidget* box) { box->close(); }); }, false,
         "101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        testsupport::ModalAnswers answers;
        c.answer(answers.expect(Caption, Prompt));
        // A fresh start value for each case; the cancelled ones must still hold 101 afterwards,
        // although some of them typed something else.
        QString value = "101";
        EXPECT_EQ(InputQuery(Caption, Prompt, value), c.ok);
        EXPECT_EQ(value, QString::fromUtf8(c.value));
    }
}

TEST(InputQuery, TheFieldStartsWithTheValue)
{
    testsupport::ModalAnswers answers;
    answers.expect(Caption, "Введите свою фамилию и инициалы")
        .check([](QWidget* box) {
            // The field is found by its object name, so renaming it in the box breaks this lookup.
            auto* edit = box->findChild<QLineEdit*>("InputQueryEdit");
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), "Иванов И.И.");
            // hasFocus needs an active window, which a test platform may not grant; focusWidget
            // still tells which child would receive the keys.
            EXPECT_TRUE(edit->hasFocus() || box->focusWidget() == edit);
        })
        .click("Отмена");
    QString value = "Иванов И.И.";
    EXPECT_FALSE(InputQuery(Caption, "Введите свою фамилию и инициалы", value));
}

// A screen reader reads the box as a dialog with its caption and the field by its prompt; the buttons
// speak Russian as every other caption does.
TEST(InputQuery, TheBoxIsADialogItsFieldNamedByThePrompt)
{
    testsupport::ModalAnswers answers;
    answers.expect(Caption, Prompt)
        .check([](QWidget* box) {
            QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(box);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->role(), QAccessible::Dialog);
            EXPECT_EQ(dialog->text(QAccessible::Name), Caption);
            auto* edit = box->findChild<QLineEdit*>("InputQueryEdit");
            ASSERT_NE(edit, nullptr);
            // The prompt is a separate text on the screen, so the field needs it as its own
            // accessible name to be announced with it.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name), Prompt);
            QStringList captions;
            for (const QPushButton* button : box->findChildren<QPushButton*>())
                captions << button->text();
            // Sorted so that the check does not depend on the order of the buttons in the box; the
            // Latin caption comes before the Cyrillic one.
            captions.sort();
            EXPECT_EQ(captions, QStringList({"OK", "Отмена"}));
        })
        .click("Отмена");
    QString value;
    EXPECT_FALSE(InputQuery(Caption, Prompt, value));
}

} // namespace

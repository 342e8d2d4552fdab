// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>

#include "tests/support/ModalAnswer.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Form.h"
#include "toolkit/InputQuery.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/ModalWindows.h"

namespace {

// What opens a modal window and waits for it, as the program's handlers do; it says how the window was
// answered.
struct ModalCall
{
    const char* name;
    const char* title;
    std::function<QString(TForm& owner, TForm& dialog)> open;
    const char* answer; // as the window's close box answers it
};

// The wait for the windows to leave their loops looks every few milliseconds: a timer of ten times that,
// started after, fires after several of its looks.
void letThePollsLook()
{
    testsupport::handleTimersDueWithin(std::chrono::milliseconds(100));
}

// Closing a window while its modal loop runs and going on at once would run the rest of the program
// inside that loop, before the code that opened it has gone on: the handler below must come after.
TEST(ModalWindows, ThenRunsOnceTheCallThatOpenedTheWindowHasGoneOn)
{
    const ModalCall calls[] = {
        {"confirmation", "Подтверждение",
         [](TForm& owner, TForm&) {
             return QString(AskConfirmation(&owner, "Прекратить тестирование?") ? "Да" : "Нет");
         },
         "Нет"},
        {"error box", "Ошибка",
         [](TForm& owner, TForm&) {
             ShowError(&owner, "Не найден один из компонентов Microsoft Word XP");
             return QString("OK");
         },
         "OK"},
        {"modal form", "Ошибка",
         [](TForm&, TForm& dialog) {
             return QString(dialog.ShowModal() == TModalResult::Cancel ? "Cancel" : "other");
         },
         "Cancel"},
    };
    for (const ModalCall& call : calls) {
        SCOPED_TRACE(call.name);
        TForm owner;
        owner.show();
        TForm dialog;
        dialog.setWindowTitle("Ошибка");
        bool callReturned = false;
        bool ran = false;
        bool ranAfterTheCall = false;

        testsupport::ModalAnswers answers;
        answers.expect(call.title).check([&](QWidget*) {
            CloseModalWindowsThen(&owner, [&] {
                ran = true;
                ranAfterTheCall = callReturned;
            });
            // Events handled inside the closing window's loop, as a timer's handler may, until its polls
            // have looked several times.
            letThePollsLook();
            EXPECT_FALSE(ran);
        });
        const QString answer = call.open(owner, dialog);
        callReturned = true;
        EXPECT_EQ(answer, call.answer);
        EXPECT_TRUE(answers.waitUntilAnswered());
        EXPECT_TRUE(testsupport::waitUntil([&] { return ran; }, "the work after the windows closed"));
        EXPECT_TRUE(ranAfterTheCall);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(ModalWindows, ABoxThatOpensMeanwhileIsWaitedForNotClosed)
{
    TForm owner;
    owner.show();
    bool ran = false;
    bool errorAnswered = false;
    testsupport::ModalAnswers answers;
    answers.expect("Подтверждение").check([&](QWidget*) {
        CloseModalWindowsThen(&owner, [&] {
            ran = true;
            EXPECT_TRUE(errorAnswered);
        });
    });
    answers.expect("Ошибка", "Отчет не записан")
        .check([&](QWidget*) {
            letThePollsLook();
            EXPECT_FALSE(ran);
        })
        .click("OK");
    EXPECT_FALSE(AskConfirmation(&owner, "Прекратить тестирование?"));
    // What the code that asked does next.
    ShowError(&owner, "Отчет не записан");
    errorAnswered = true;
    EXPECT_TRUE(answers.waitUntilAnswered());
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran; }, "the work after the windows closed"));
}

TEST(ModalWindows, WithNoWindowOpenThenRunsFromTheEventLoop)
{
    QObject context;
    bool ran = false;
    CloseModalWindowsThen(&context, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ran; }, "the work from the event loop"));
}

// A window manager gives the focus back to a box's owner at best; a modal form has none.
TEST(ModalWindows, TheWindowABoxCameFromTakesTheKeysAgainWhenItCloses)
{
    const ModalCall calls[] = {
        {"confirmation", "Подтверждение",
         [](TForm& owner, TForm&) {
             return QString(AskConfirmation(&owner, "Прекратить тестирование?") ? "Да" : "Нет");
         },
         "Нет"},
        {"input box", "Авторизация слушателя",
         [](TForm&, TForm&) {
             QString value;
             return QString(InputQuery("Авторизация слушателя", "Введите номер группы", value) ? "OK"
                                                                                               : "Cancel");
         },
         "Cancel"},
        {"modal form", "Ошибка",
         [](TForm&, TForm& dialog) {
             return QString(dialog.ShowModal() == TModalResult::Cancel ? "Cancel" : "other");
         },
         "Cancel"},
    };
    for (const ModalCall& call : calls) {
        SCOPED_TRACE(call.name);
        TForm owner;
        owner.setObjectName("Owner");
        owner.show();
        ASSERT_EQ(testsupport::activeWindow(), &owner);
        TForm dialog;
        dialog.setWindowTitle("Ошибка");
        testsupport::ModalAnswers answers;
        answers.expect(call.title).check([](QWidget* box) {
            EXPECT_EQ(QApplication::activeWindow(), box);
            box->close();
        });
        EXPECT_EQ(call.open(owner, dialog), call.answer);
        EXPECT_TRUE(answers.waitUntilAnswered());
        EXPECT_EQ(testsupport::activeWindow(), &owner);
    }
}

} // namespace

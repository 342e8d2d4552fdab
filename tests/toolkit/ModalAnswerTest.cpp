// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "toolkit/InputQuery.h"
#include "toolkit/MessageBoxes.h"

namespace {

using namespace std::chrono_literals;

// Tests the helper that answers modal boxes, both when the boxes come as queued and when they do
// not. Steps are used up in order, one for each box. The failure cases wrap the helper in
// EXPECT_NONFATAL_FAILURE, which passes only if the block reports one failure containing the given
// text.
TEST(ModalAnswers, AnswersSeveralBoxesInARow)
{
    testsupport::ModalAnswers answers;
    answers.expect("Авторизация слушателя", "Введите свою фамилию и инициалы")
        .type("Иванов И.И.")
        .click("OK")
        .expect("Подтверждение", "Прекратить тестирование?")
        .click("Да");
    QString name;
    EXPECT_TRUE(InputQuery("Авторизация слушателя", "Введите свою фамилию и инициалы", name));
    EXPECT_EQ(name, "Иванов И.И.");
    EXPECT_TRUE(AskConfirmation(nullptr, "Прекратить тестирование?"));
    EXPECT_EQ(answers.answeredTitles(), QStringList({"Авторизация слушателя", "Подтверждение"}));
}

TEST(ModalAnswers, ABoxThatNeverComesFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ModalAnswers answers(50ms);
            answers.expect("Ошибка");
            answers.waitUntilAnswered();
        },
        "did not come within 50 ms");
    // Without an explicit wait, the unanswered step is reported when the helper goes out of scope.
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ModalAnswers answers(50ms);
            answers.expect("Ошибка");
        },
        "never came");
}

// After a mismatch the box must still be closed, or the blocking call would hang the test; being
// closed counts as no, hence the false results.
TEST(ModalAnswers, AWrongBoxFailsAndIsClosed)
{
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ModalAnswers answers(50ms);
            answers.expect("Ошибка").click("OK");
            EXPECT_FALSE(AskConfirmation(nullptr, "Прекратить тестирование?"));
        },
        "Expected the box \"Ошибка\", got another");
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ModalAnswers answers(50ms);
            answers.expect("Подтверждение").click("Возможно");
            EXPECT_FALSE(AskConfirmation(nullptr, "Прекратить тестирование?"));
        },
        "No button \"Возможно\"");
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::ModalAnswers answers(50ms);
            EXPECT_FALSE(AskConfirmation(nullptr, "Прекратить тестирование?"));
        },
        "A box nobody expected");
}

} // namespace

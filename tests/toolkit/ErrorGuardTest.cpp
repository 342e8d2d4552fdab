// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include <QMessageBox>

#include "docserver/DocumentServerError.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Application.h"
#include "toolkit/BitBtn.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Form.h"
#include "toolkit/Timer.h"

namespace {

// Checks that an exception in a handler ends that handler alone: it is reported in a critical
// message box and the program goes on. The fixture gives the application a title, which the box
// carries, and expectReport prepares the answer to it. The boxes are modal, so a test has to state
// the expected reports before it runs the code that fails.
class ErrorGuard : public testing::Test
{
protected:
    void SetUp() override { TApplication::Instance()->SetTitle("Тестирование"); }
    // The application object is shared by the whole process, so the title must not leak into other
    // tests.
    void TearDown() override { TApplication::Instance()->SetTitle({}); }

    // The default error report, checked.
    testsupport::ModalStep& expectReport(testsupport::ModalAnswers& answers, const QString& message)
    {
        return answers.expect("Тестирование", message)
            .check([](QWidget* box) {
                auto* report = qobject_cast<QMessageBox*>(box);
                ASSERT_NE(report, nullptr);
                EXPECT_EQ(report->icon(), QMessageBox::Critical);
            })
            .click("OK");
    }
};

TEST_F(ErrorGuard, AFailureEndsTheHandlerOnly)
{
    testsupport::ModalAnswers answers;
    expectReport(answers, "Не удалось открыть документ C:/Тесты/Физика.doc");
    expectReport(answers, "disk full");
    QStringList steps;
    // The result tells whether the handler ran to its end: false after an exception, true
    // otherwise. "after" is missing from the steps because the throw skips it.
    EXPECT_FALSE(RunGuarded([&] {
        steps << "before";
        throw DocumentServerError("Не удалось открыть документ C:/Тесты/Физика.doc");
        steps << "after";
    }));
    EXPECT_FALSE(RunGuarded([] { throw std::runtime_error("disk full"); }));
    EXPECT_TRUE(RunGuarded([&] { steps << "next handler"; }));
    EXPECT_EQ(steps, QStringList({"before", "next handler"}));
}

TEST_F(ErrorGuard, ControlsRunTheirHandlersGuarded)
{
    TForm form;
    TBitBtn button(&form, "BitBtn1");
    int clicks = 0;
    button.OnClick = [&] {
        if (++clicks == 1)
            throw DocumentServerError("Документ закрыт");
    };
    form.show();
    {
        testsupport::ModalAnswers answers;
        expectReport(answers, "Документ закрыт");
        button.click();
    }
    // The second click does not throw and shows that the button still works after the failure.
    button.click();
    EXPECT_EQ(clicks, 2);

    TTimer timer(&form, "TimerTime");
    int ticks = 0;
    timer.OnTimer = [&] {
        if (++ticks == 1)
            throw std::runtime_error("tick failed");
    };
    // The timer starts only once the answer to its report is ready.
    timer.SetInterval(5);
    {
        testsupport::ModalAnswers answers;
        expectReport(answers, "tick failed");
        timer.SetEnabled(true);
        answers.waitUntilAnswered();
    }
    // More than two ticks means that the timer survived the failed first one.
    EXPECT_TRUE(testsupport::waitUntil([&] { return ticks > 2; }, "the ticks after the failed one"));
}

TEST_F(ErrorGuard, AFailingCloseHandlerLeavesTheWindowShown)
{
    TForm form;
    form.OnClose = [] { throw DocumentServerError("Сервер документов не отвечает"); };
    form.show();
    testsupport::ModalAnswers answers;
    expectReport(answers, "Сервер документов не отвечает");
    form.close();
    // A handler that throws counts as a refusal to close.
    EXPECT_TRUE(form.isVisible());
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/support/ModalAnswer.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/Timer.h"

namespace {

TEST(Timer, TicksWhileAModalBoxIsOpen)
{
    QObject owner;
    TTimer clock(&owner, "TimerTime");
    int ticks = 0;
    clock.OnTimer = [&] { ++ticks; };
    clock.SetInterval(10);
    clock.SetEnabled(true);

    testsupport::ModalAnswers answers;
    answers.expect("Подтверждение")
        .check([&](QWidget*) {
            const int before = ticks;
            testsupport::processEventsFor(100);
            EXPECT_GE(ticks - before, 3);
        })
        .click("Нет");
    AskConfirmation(nullptr, "Прекратить тестирование?");
}

TEST(Timer, TicksOnlyWhileEnabledWithAnInterval)
{
    QObject owner;
    TTimer timer(&owner, "TimerColor");
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);

    timer.SetInterval(5);
    testsupport::processEventsFor(40);
    EXPECT_EQ(ticks, 0);

    timer.SetInterval(0);
    timer.SetEnabled(true);
    testsupport::processEventsFor(40);
    EXPECT_EQ(ticks, 0);

    timer.SetInterval(5);
    testsupport::processEventsFor(60);
    EXPECT_GT(ticks, 2);

    timer.SetEnabled(false);
    const int stopped = ticks;
    testsupport::processEventsFor(40);
    EXPECT_EQ(ticks, stopped);
}

} // namespace

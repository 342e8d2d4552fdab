// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "tests/support/ModalAnswer.h"
#include "tests/support/WaitUntil.h"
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
            EXPECT_TRUE(
                testsupport::waitUntil([&] { return ticks - before >= 3; }, "three ticks in the box"));
        })
        .click("Нет");
    AskConfirmation(nullptr, "Прекратить тестирование?");
}

// A timer that is off gets no tick before a timer of three times its interval, started after it, fires:
// timers fire in the order they fall due.
TEST(Timer, TicksOnlyWhileEnabledWithAnInterval)
{
    const auto pastThreeIntervals = [] { testsupport::handleTimersDueWithin(std::chrono::milliseconds(15)); };
    QObject owner;
    TTimer timer(&owner, "TimerColor");
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);

    timer.SetInterval(5);
    pastThreeIntervals();
    EXPECT_EQ(ticks, 0);

    timer.SetInterval(0);
    timer.SetEnabled(true);
    pastThreeIntervals();
    EXPECT_EQ(ticks, 0);

    timer.SetInterval(5);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ticks > 2; }, "three ticks"));

    timer.SetEnabled(false);
    const int stopped = ticks;
    pastThreeIntervals();
    EXPECT_EQ(ticks, stopped);
}

// A test that waits for a tick gets it once the tick's work is done, and waits for none of a timer that is
// off.
TEST(Timer, TellsEachTickOnceItsWorkIsDone)
{
    QObject owner;
    TTimer timer(&owner, "TimerTime");
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(5);
    EXPECT_TRUE(testsupport::letTick(timer));
    EXPECT_EQ(ticks, 0);

    timer.SetEnabled(true);
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        ASSERT_TRUE(testsupport::letTick(timer));
        EXPECT_EQ(ticks, tick);
    }
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// Checks the helpers with which other tests wait for events instead of sleeping. Each test sets
// timers or queued calls going on a local context object, or gives a condition that cannot hold,
// and then looks at what the helper handled or reported.
TEST(WaitUntil, HandlesTheEventsThatMakeItsConditionHold)
{
    QObject context;
    bool done = false;
    QTimer::singleShot(20ms, &context, [&done] { done = true; });
    EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }, "the timer"));
}

TEST(WaitUntil, FailsAtItsBoundNamingWhatItWaitedFor)
{
    // The result is kept, not just tested, because its message is checked too; the bound of 30ms
    // appears in that message.
    const testing::AssertionResult waited =
        testsupport::waitUntil([] { return false; }, "the impossible", 30ms);
    EXPECT_FALSE(waited);
    EXPECT_EQ(std::string(waited.message()), "waited 30 ms for the impossible");
}

// What is pending sets more going, and that is handled too, without any time passing.
TEST(WaitUntil, PendingEventsAndWhatTheySetGoingAreHandled)
{
    QObject context;
    QStringList ran;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            ran << "queued";
            QTimer::singleShot(0, &context, [&] {
                ran << "its timer";
                QMetaObject::invokeMethod(
                    &context, [&] { ran << "and its call"; }, Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
    testsupport::handlePendingEvents();
    EXPECT_EQ(ran, QStringList({"queued", "its timer", "and its call"}));
}

TEST(WaitUntil, TimersDueWithinTheIntervalHaveFired)
{
    QObject context;
    int fired = 0;
    // Precise timers are needed: a coarse one may be 5% off, which would take 29ms to 30.45ms,
    // past the interval.
    for (const auto interval : {1ms, 10ms, 29ms})
        QTimer::singleShot(interval, Qt::PreciseTimer, &context, [&fired] { ++fired; });
    testsupport::handleTimersDueWithin(30ms);
    EXPECT_EQ(fired, 3);
}

} // namespace

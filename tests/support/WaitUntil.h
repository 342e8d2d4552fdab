// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

namespace testsupport {

// How long a test waits for what it checks before it fails: far beyond what anything here takes, since a
// loaded machine can be many times slower than an idle one. A test that passes never waits it out.
inline constexpr std::chrono::milliseconds WaitBound = std::chrono::seconds(30);

// Handles events, timers and queued calls included, until `condition` holds or `bound` has passed, as Qt's
// QTRY_VERIFY_WITH_TIMEOUT does; a process without an application object (a windowless test that waits for
// another process or the file system) polls instead. On timeout the result names what was waited for:
//
//     ASSERT_TRUE(testsupport::waitUntil([&] { return form->isVisible(); }, "the test window on screen"));
[[nodiscard]] testing::AssertionResult waitUntil(const std::function<bool()>& condition,
                                                 std::string_view what,
                                                 std::chrono::milliseconds bound = WaitBound);

// Handles the events pending now (queued calls, posted events, timers already due) and what they set going
// in turn, for `turns` turns of the event loop, without waiting for any time to pass: what a click or a key
// started through the event loop has then happened, for a test that checks that something did not happen.
// Work behind a timer still to come is not waited for: that test drives the timer.
void handlePendingEvents(int turns = 5);

// Handles events until a timer of `interval` started now has fired. Timers fire in the order they fall due,
// so each timer started before it and due within `interval` has fired by then, however loaded the machine:
// for a check that the work of a timer (a poll, a step a moment apart) did not happen, with `interval` a
// few times that timer's own. A timer of the test's own is driven instead (WindowTesting.h: letTick).
void handleTimersDueWithin(std::chrono::milliseconds interval);

} // namespace testsupport

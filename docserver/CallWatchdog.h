// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "system/OwnedThread.h"

// Ends the office when one call to it takes too long: a call over the bridge cannot be cancelled, but it
// returns with an error as soon as the office is gone. One call is watched at a time; calls to the office
// come from one thread. The watch runs on a thread of its own (a TOwnedThread) that never blocks but to
// wait for the deadline, so its end is at once.
class TCallWatchdog
{
public:
    // `onOverrun` runs on the watchdog's own thread.
    explicit TCallWatchdog(std::function<void()> onOverrun);
    TCallWatchdog(const TCallWatchdog&) = delete;
    TCallWatchdog& operator=(const TCallWatchdog&) = delete;
    ~TCallWatchdog();

    void arm(int timeoutMs);
    void disarm();
    // Whether the last armed call overran; cleared by the next arm().
    bool overran() const;

    // Arms for its lifetime.
    class Guard
    {
    public:
        Guard(TCallWatchdog& watchdog, int timeoutMs) : watchdog_(watchdog) { watchdog_.arm(timeoutMs); }
        ~Guard() { watchdog_.disarm(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        TCallWatchdog& watchdog_;
    };

private:
    // What the watch works on, its own.
    struct TShared;
    std::shared_ptr<TShared> shared_;
    TOwnedThread thread_;
};

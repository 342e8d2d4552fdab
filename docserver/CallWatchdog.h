// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Ends the office when one call to it takes too long: a call over the bridge cannot be cancelled, but it
// returns with an error as soon as the office is gone. One call is watched at a time; calls to the office
// come from one thread.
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
    void run();

    std::function<void()> onOverrun_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool overran_ = false;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/CallWatchdog.h"

TCallWatchdog::TCallWatchdog(std::function<void()> onOverrun)
    : onOverrun_(std::move(onOverrun)), thread_([this] { run(); })
{
}

TCallWatchdog::~TCallWatchdog()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void TCallWatchdog::arm(int timeoutMs)
{
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        overran_ = false;
        deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    changed_.notify_all();
}

void TCallWatchdog::disarm()
{
    std::lock_guard lock(mutex_);
    armed_ = false;
}

bool TCallWatchdog::overran() const
{
    std::lock_guard lock(mutex_);
    return overran_;
}

void TCallWatchdog::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!armed_) {
            changed_.wait(lock);
            continue;
        }
        if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
            std::chrono::steady_clock::now() >= deadline_) {
            armed_ = false;
            overran_ = true;
            lock.unlock();
            onOverrun_();
            lock.lock();
        }
    }
}

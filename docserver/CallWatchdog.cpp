// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/CallWatchdog.h"

#include <condition_variable>
#include <mutex>

// Watches one call at a time from a thread of its own: arm() sets a deadline and wakes the thread,
// which runs the callback if that moment passes while the watch is still armed. disarm() only
// clears the flag, which the thread sees when it next wakes. The posted task holds this struct by
// shared pointer, so it lives as long as the task needs it.
struct TCallWatchdog::TShared
{
    std::function<void()> OnOverrun;
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Armed = false;
    bool Overran = false;
    bool Stopping = false;
    std::chrono::steady_clock::time_point Deadline;

    void watch()
    {
        std::unique_lock lock(Mutex);
        while (!Stopping) {
            if (!Armed) {
                Changed.wait(lock);
                continue;
            }
            // A new arm() may have moved Deadline during the wait, so a timeout counts only
            // against the deadline that stands now.
            if (Changed.wait_until(lock, Deadline) == std::cv_status::timeout && Armed &&
                std::chrono::steady_clock::now() >= Deadline) {
                Armed = false;
                Overran = true;
                // The callback runs without the lock, so arm(), disarm() and overran() need not
                // wait for it.
                lock.unlock();
                OnOverrun();
                lock.lock();
            }
        }
    }
};

TCallWatchdog::TCallWatchdog(std::function<void()> onOverrun)
    : shared_(std::make_shared<TShared>()), thread_(QStringLiteral("office call watchdog"))
{
    shared_->OnOverrun = std::move(onOverrun);
    thread_.Post([shared = shared_] { shared->watch(); });
}

TCallWatchdog::~TCallWatchdog()
{
    {
        std::lock_guard lock(shared_->Mutex);
        shared_->Stopping = true;
    }
    shared_->Changed.notify_all();
    thread_.End(std::chrono::seconds(1));
}

void TCallWatchdog::arm(int timeoutMs)
{
    {
        std::lock_guard lock(shared_->Mutex);
        shared_->Armed = true;
        shared_->Overran = false;
        shared_->Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    shared_->Changed.notify_all();
}

void TCallWatchdog::disarm()
{
    std::lock_guard lock(shared_->Mutex);
    shared_->Armed = false;
}

bool TCallWatchdog::overran() const
{
    std::lock_guard lock(shared_->Mutex);
    return shared_->Overran;
}

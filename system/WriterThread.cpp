// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/WriterThread.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include <QtGlobal>

// Runs posted work one piece at a time, in order, on a background thread, with an optional
// heartbeat when nothing is posted. The owner's methods and the loop in work() meet only in this
// shared state: they change it under Mutex and signal Changed. Work itself runs with the mutex
// released, so posting never waits for a slow write. At the end Stopping lets the loop finish the
// queue before it returns, while the destructor hands the thread a limit for that wait.
struct TWriterThread::TShared
{
    struct TItem
    {
        TWork Work;
        QString Key;
    };

    const char* What = "";
    mutable std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<TItem> Queue;
    std::chrono::milliseconds IdlePeriod = std::chrono::milliseconds::max();
    TWork IdleWork;
    // Covers the work that has left the queue but is still running, heartbeat included.
    bool Busy = false;
    bool Stopping = false;
    // The heartbeat was set or changed: the wait starts anew with it.
    bool IdleChanged = false;

    void run(const TWork& work) const
    {
        // An exception is logged here and goes no further, so the loop lives on for the next item.
        try {
            work();
        } catch (const std::exception& failure) {
            qWarning("%s: %s", What, failure.what());
        } catch (...) {
            qWarning("%s: an unknown failure", What);
        }
    }

    void work()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            const auto handedOver = [this] { return Stopping || !Queue.empty() || IdleChanged; };
            // The longest period means no heartbeat; as a timed wait it would overflow the
            // deadline.
            if (IdleWork && IdlePeriod != std::chrono::milliseconds::max()) {
                // Each pass starts the period anew, so the heartbeat comes only after a whole
                // period without posted work.
                if (!Changed.wait_for(lock, IdlePeriod, handedOver)) {
                    // A copy, because SetIdleWork may replace the original while this one runs
                    // unlocked.
                    const TWork idle = IdleWork;
                    Busy = true;
                    lock.unlock();
                    run(idle);
                    lock.lock();
                    Busy = false;
                    Changed.notify_all();
                    continue;
                }
            } else {
                Changed.wait(lock, handedOver);
            }
            // The new period takes effect by waiting again, unless there is work to do or the end
            // has come.
            if (std::exchange(IdleChanged, false) && !Stopping && Queue.empty())
                continue;
            if (Queue.empty())
                return; // stopping, and everything handed over is done
            TItem item = std::move(Queue.front());
            Queue.pop_front();
            Busy = true;
            lock.unlock();
            run(item.Work);
            // Frees what the work held outside the lock, and before waiters hear that the thread
            // is idle.
            item = {};
            lock.lock();
            Busy = false;
            Changed.notify_all();
        }
    }
};

TWriterThread::TWriterThread(const char* what, std::chrono::milliseconds longestWaitAtTheEnd)
    : shared_(std::make_shared<TShared>()), longestWaitAtTheEnd_(longestWaitAtTheEnd),
      thread_(QString::fromUtf8(what))
{
    // Set before the loop is posted, since run() reads it without the lock.
    shared_->What = what;
    // The work keeps what it works on alive, should the end leave it running.
    thread_.Post([shared = shared_] { shared->work(); });
}

TWriterThread::~TWriterThread()
{
    {
        const std::lock_guard lock(shared_->Mutex);
        shared_->Stopping = true;
    }
    shared_->Changed.notify_all();
    thread_.End(longestWaitAtTheEnd_, [this] {
        return QStringLiteral("%1 writes, the disk or share does not answer").arg(Pending());
    });
}

void TWriterThread::Post(TWork work, const QString& key)
{
    {
        const std::lock_guard lock(shared_->Mutex);
        std::deque<TShared::TItem>& queue = shared_->Queue;
        // Only the last waiting item is replaced: keys A, A leave one item, A, B, A leave three.
        // Order is thus kept, and work already running is out of reach.
        if (!key.isEmpty() && !queue.empty() && queue.back().Key == key)
            queue.back().Work = std::move(work);
        else
            queue.push_back({std::move(work), key});
    }
    shared_->Changed.notify_all();
}

void TWriterThread::SetIdleWork(std::chrono::milliseconds period, TWork work)
{
    {
        const std::lock_guard lock(shared_->Mutex);
        shared_->IdlePeriod = period;
        shared_->IdleWork = std::move(work);
        shared_->IdleChanged = true;
    }
    shared_->Changed.notify_all();
}

bool TWriterThread::WaitUntilIdle(std::chrono::milliseconds longest)
{
    std::unique_lock lock(shared_->Mutex);
    const auto idle = [this] { return !shared_->Busy && shared_->Queue.empty(); };
    if (longest == std::chrono::milliseconds::max()) {
        shared_->Changed.wait(lock, idle);
        return true;
    }
    return shared_->Changed.wait_for(lock, longest, idle);
}

int TWriterThread::Pending() const
{
    const std::lock_guard lock(shared_->Mutex);
    // Two waiting and one running make 3.
    return static_cast<int>(shared_->Queue.size()) + (shared_->Busy ? 1 : 0);
}

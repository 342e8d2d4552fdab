/*
 * Runs class table work on a single background thread. Requests put a pair of folders into a set
 * under the mutex and wake the worker, which takes out one pair at a time and works on it with the
 * mutex released. One condition variable serves both the worker and those waiting for it to be
 * idle.
 */
#include "report/ClassTableRebuilder.h"

#include <stdexcept>

#include "report/ClassTable.h"
#include "report/Outbox.h"

TClassTableRebuilder::TClassTableRebuilder(TRegionalSettings regionalSettings, TFailureHandler onFailure)
    : regionalSettings_(std::move(regionalSettings)), onFailure_(std::move(onFailure)),
      worker_([this] { work(); })
{
}

TClassTableRebuilder::~TClassTableRebuilder()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void TClassTableRebuilder::Request(const QString& folder)
{
    RequestDelivery({}, folder);
}

void TClassTableRebuilder::RequestDelivery(const QString& outboxFolder, const QString& reportsFolder)
{
    {
        const std::lock_guard lock(mutex_);
        pending_.insert({reportsFolder, outboxFolder});
    }
    changed_.notify_all();
}

void TClassTableRebuilder::WaitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

void TClassTableRebuilder::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        // Empty after the wait means that stopping_ is set; pairs still pending are worked off
        // first.
        if (pending_.empty())
            return;
        const auto [folder, outbox] = *pending_.begin();
        pending_.erase(pending_.begin());
        // Set under the same lock as the erase, so that WaitUntilIdle never finds the set empty
        // while this pair is in work.
        busy_ = true;
        lock.unlock();
        QString failure;
        try {
            if (outbox.isEmpty() || DeliverOutbox(outbox, folder).Delivered > 0)
                RebuildClassTable(folder, regionalSettings_);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
            qWarning("The class table of %s was not rebuilt: %s", qUtf8Printable(folder),
                     qUtf8Printable(failure));
        }
        // Called without the lock, so the handler may request another rebuild; busy_ is still set,
        // so it must not call WaitUntilIdle, which would never return.
        if (!failure.isEmpty() && onFailure_)
            onFailure_(folder, failure);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

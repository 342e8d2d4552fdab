// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ClassTableRebuilder.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "report/ClassTable.h"
#include "report/Outbox.h"

TClassTableRebuilder::TClassTableRebuilder(TRegionalSettings regionalSettings, TFailureHandler onFailure,
                                           std::chrono::milliseconds settleDelay)
    : regionalSettings_(std::move(regionalSettings)), onFailure_(std::move(onFailure)),
      settleDelay_(settleDelay), worker_([this] { work(); })
{
}

TClassTableRebuilder::~TClassTableRebuilder()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        followUps_.clear();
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
        // The newest request says how young the run it follows is.
        pending_[{reportsFolder, outboxFolder}] = TClock::now();
    }
    changed_.notify_all();
}

void TClassTableRebuilder::WaitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return pending_.empty() && !busy_; });
}

bool TClassTableRebuilder::FinishWithin(std::chrono::milliseconds longest)
{
    std::unique_lock lock(mutex_);
    latestFollowUp_ = TClock::now() + longest;
    bool dropped = dropFollowUpsAfter(latestFollowUp_);
    changed_.notify_all();
    changed_.wait(lock, [this] { return pending_.empty() && !busy_ && followUps_.empty(); });
    dropped = dropped || std::exchange(droppedAtTheEnd_, false);
    return !dropped;
}

bool TClassTableRebuilder::WaitUntilSettled(std::chrono::milliseconds longest)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, longest,
                             [this] { return pending_.empty() && !busy_ && followUps_.empty(); });
}

std::map<QString, TClassTableRebuilder::TFollowUp>::iterator TClassTableRebuilder::earliestFollowUp()
{
    return std::min_element(followUps_.begin(), followUps_.end(),
                            [](const auto& a, const auto& b) { return a.second.Due < b.second.Due; });
}

bool TClassTableRebuilder::dropFollowUpsAfter(TClock::time_point deadline)
{
    bool dropped = false;
    for (auto followUp = followUps_.begin(); followUp != followUps_.end();) {
        if (followUp->second.Due <= deadline) {
            ++followUp;
            continue;
        }
        qInfo("The class table of %s is not read again: the program ends", qUtf8Printable(followUp->first));
        followUp = followUps_.erase(followUp);
        dropped = true;
    }
    return dropped;
}

void TClassTableRebuilder::scheduleFollowUp(const QString& folder, bool ownRunYoung,
                                            bool metRecordsInPlacement, const TFollowUp* after)
{
    TFollowUp next{TClock::now() + settleDelay_, 0};
    if (after) {
        if (!metRecordsInPlacement || after->Left <= 0)
            return;
        next.Left = after->Left - 1;
    } else {
        if (!ownRunYoung && !metRecordsInPlacement)
            return;
        next.Left = MostFollowUps - 1;
    }
    if (stopping_)
        return;
    if (next.Due > latestFollowUp_) {
        qInfo("The class table of %s is not read again: the program ends", qUtf8Printable(folder));
        droppedAtTheEnd_ = true;
        return;
    }
    const auto [scheduled, added] = followUps_.try_emplace(folder, next);
    if (!added) {
        scheduled->second.Due = std::max(scheduled->second.Due, next.Due);
        scheduled->second.Left = std::max(scheduled->second.Left, next.Left);
    }
}

TClassTableCache& TClassTableRebuilder::cacheOf(const QString& folder)
{
    std::unique_ptr<TClassTableCache>& cache = caches_[folder];
    if (!cache)
        cache = std::make_unique<TClassTableCache>(ClassTableCacheFile(folder), folder);
    return *cache;
}

void TClassTableRebuilder::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (pending_.empty()) {
            if (stopping_)
                return;
            if (followUps_.empty()) {
                changed_.wait(lock);
                continue;
            }
            const auto earliest = earliestFollowUp();
            if (TClock::now() < earliest->second.Due) {
                changed_.wait_until(lock, earliest->second.Due);
                continue;
            }
        }
        std::optional<TFollowUp> followUp;
        TWork work;
        bool ownRunYoung = false;
        if (!pending_.empty()) {
            work = pending_.begin()->first;
            ownRunYoung = TClock::now() - pending_.begin()->second < settleDelay_;
            pending_.erase(pending_.begin());
        } else {
            const auto earliest = earliestFollowUp();
            work = {earliest->first, QString()};
            followUp = earliest->second;
            followUps_.erase(earliest);
        }
        const auto& [folder, outbox] = work;
        busy_ = true;
        lock.unlock();
        QString failure;
        std::optional<TClassTableSummary> rebuilt;
        try {
            if (outbox.isEmpty() || DeliverOutbox(outbox, folder).Delivered > 0)
                rebuilt = RebuildClassTable(folder, regionalSettings_, {}, &cacheOf(folder));
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
            qWarning("The class table of %s was not rebuilt: %s", qUtf8Printable(folder),
                     qUtf8Printable(failure));
        }
        if (!failure.isEmpty() && onFailure_)
            onFailure_(folder, failure);
        lock.lock();
        if (rebuilt && rebuilt->FolderListed)
            scheduleFollowUp(folder, ownRunYoung, rebuilt->InPlacement > 0, followUp ? &*followUp : nullptr);
        busy_ = false;
        changed_.notify_all();
    }
}

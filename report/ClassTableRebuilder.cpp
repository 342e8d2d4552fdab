// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ClassTableRebuilder.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

#include <QStringList>

#include "report/ClassTable.h"
#include "report/Outbox.h"

// Rebuilds the class tables of reports folders on one thread, so that those who ask for a rebuild
// need not wait for it. A request goes into Pending under Mutex; work() takes one at a time,
// releases the lock while it delivers the outbox and rebuilds, and takes it again to decide on a
// follow-up, a second reading once fresh records have settled. Follow-ups have their turn only
// when nothing is pending. The thread's task shares ownership of the state, which thus lives as
// long as either side uses it. FinishWithin or the destructor sets Stopping, and work() returns
// once Pending is empty.
struct TClassTableRebuilder::TState
{
    struct TFollowUp
    {
        TClock::time_point Due;
        // Further follow-ups it may make, should it meet a record still being placed.
        int Left = 0;
    };
    // The reports folder and the outbox to deliver to it first (empty for none).
    using TWork = std::pair<QString, QString>;

    TState(TRegionalSettings regionalSettings, TFailureHandler onFailure,
           std::chrono::milliseconds settleDelay)
        : RegionalSettings(std::move(regionalSettings)), OnFailure(std::move(onFailure)),
          SettleDelay(settleDelay)
    {
    }

    // These three never change after construction, so the thread reads them without the lock.
    const TRegionalSettings RegionalSettings;
    const TFailureHandler OnFailure;
    const std::chrono::milliseconds SettleDelay;
    std::mutex Mutex;
    // Both sides wait on it, the thread for work and the callers for its end, so it is signalled
    // with notify_all: waking just one could wake the wrong one.
    std::condition_variable Changed;
    // Each with when it was asked for.
    std::map<TWork, TClock::time_point> Pending;
    std::map<QString, TFollowUp> FollowUps;
    // No follow-up is made for later than this (the program's end).
    TClock::time_point LatestFollowUp = TClock::time_point::max();
    bool DroppedAtTheEnd = false;
    // The folder being rebuilt now, while Busy.
    QString UnderWay;
    // Cleared only after the follow-up has been decided on, under the same lock, so that settled()
    // is not true for a moment between a rebuild and its follow-up.
    bool Busy = false;
    bool Stopping = false;
    // The thread has been ended: nothing asked for now is done.
    bool Ended = false;
    // The cache of each folder's class table, read from its file at the folder's first rebuild and kept for
    // the later ones; the thread's alone.
    std::map<QString, std::unique_ptr<TClassTableCache>> Caches;

    // Takes no account of follow-ups still waiting for their time; settled() does.
    bool idle() const { return Pending.empty() && !Busy; }
    bool settled() const { return idle() && FollowUps.empty(); }

    // What an end that cannot wait any longer leaves; under the lock.
    QString left() const
    {
        QStringList left;
        if (Busy)
            left << QStringLiteral("the class table of %1 being rebuilt").arg(UnderWay);
        for (const auto& [work, asked] : Pending)
            left << QStringLiteral("the class table of %1 not yet rebuilt").arg(work.first);
        return left.join(QStringLiteral(", "));
    }

    // For a map that is not empty; otherwise it returns end(), which the callers dereference. Both
    // calls in work() come after that has been ruled out.
    std::map<QString, TFollowUp>::iterator earliestFollowUp()
    {
        return std::min_element(FollowUps.begin(), FollowUps.end(),
                                [](const auto& a, const auto& b) { return a.second.Due < b.second.Due; });
    }

    bool dropFollowUpsAfter(TClock::time_point deadline)
    {
        bool dropped = false;
        for (auto followUp = FollowUps.begin(); followUp != FollowUps.end();) {
            if (followUp->second.Due <= deadline) {
                ++followUp;
                continue;
            }
            qInfo("The class table of %s is not read again: the program ends",
                  qUtf8Printable(followUp->first));
            followUp = FollowUps.erase(followUp);
            dropped = true;
        }
        return dropped;
    }

    // Decides, under the lock, on what follows the rebuild of `folder` that has just been made.
    void scheduleFollowUp(const QString& folder, bool ownRunYoung, bool metRecordsInPlacement,
                          const TFollowUp* after)
    {
        // Were MostFollowUps 3, a requested rebuild would schedule a follow-up with Left 2, that
        // one another with 1, and that one a last with 0, which makes no more. The chain stops
        // sooner when a follow-up meets no record in placement.
        TFollowUp next{TClock::now() + SettleDelay, 0};
        if (after) {
            if (!metRecordsInPlacement || after->Left <= 0)
                return;
            next.Left = after->Left - 1;
        } else {
            if (!ownRunYoung && !metRecordsInPlacement)
                return;
            next.Left = MostFollowUps - 1;
        }
        if (Stopping)
            return;
        if (next.Due > LatestFollowUp) {
            qInfo("The class table of %s is not read again: the program ends", qUtf8Printable(folder));
            DroppedAtTheEnd = true;
            return;
        }
        // One follow-up for a folder is enough: when one is already waiting, it takes the later
        // time, so that the newest records have settled too, and the larger number of further
        // tries.
        const auto [scheduled, added] = FollowUps.try_emplace(folder, next);
        if (!added) {
            scheduled->second.Due = std::max(scheduled->second.Due, next.Due);
            scheduled->second.Left = std::max(scheduled->second.Left, next.Left);
        }
    }

    TClassTableCache& cacheOf(const QString& folder)
    {
        // A folder's first use makes an empty slot, filled below. The cache lives on the heap and
        // is never removed by this code, so the reference stays good. No lock is needed, as only
        // the thread comes here.
        std::unique_ptr<TClassTableCache>& cache = Caches[folder];
        if (!cache)
            cache = std::make_unique<TClassTableCache>(ClassTableCacheFile(folder), folder);
        return *cache;
    }

    // The thread's one long work: until the end, the rebuilds as they are asked for and fall due.
    void work()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            // Everything is looked at afresh after each wait, as a wake-up may mean a new request,
            // the end, or nothing at all. Stopping is tested only when Pending is empty, so
            // requests already made are still worked off.
            if (Pending.empty()) {
                if (Stopping)
                    return;
                if (FollowUps.empty()) {
                    Changed.wait(lock);
                    continue;
                }
                const auto earliest = earliestFollowUp();
                if (TClock::now() < earliest->second.Due) {
                    Changed.wait_until(lock, earliest->second.Due);
                    continue;
                }
            }
            std::optional<TFollowUp> followUp;
            TWork work;
            bool ownRunYoung = false;
            if (!Pending.empty()) {
                // The first by folder name and then outbox, not the one asked for first.
                work = Pending.begin()->first;
                // With a SettleDelay of 10 s, a request taken up after 3 s counts as young and
                // gets a follow-up; one that waited 12 s does not for this reason.
                ownRunYoung = TClock::now() - Pending.begin()->second < SettleDelay;
                // Taken out before the work starts, so that a request for the same folder during
                // the rebuild makes a new entry and is not lost.
                Pending.erase(Pending.begin());
            } else {
                const auto earliest = earliestFollowUp();
                work = {earliest->first, QString()};
                followUp = earliest->second;
                FollowUps.erase(earliest);
            }
            const auto& [folder, outbox] = work;
            UnderWay = folder;
            Busy = true;
            lock.unlock();
            QString failure;
            std::optional<TClassTableSummary> rebuilt;
            try {
                // Without an outbox the rebuild is always made; with one, only if something was
                // delivered. Otherwise rebuilt stays empty, and no follow-up is made either.
                if (outbox.isEmpty() || DeliverOutbox(outbox, folder).Delivered > 0)
                    rebuilt = RebuildClassTable(folder, RegionalSettings, {}, &cacheOf(folder));
            } catch (const std::exception& error) {
                failure = QString::fromUtf8(error.what());
                qWarning("The class table of %s was not rebuilt: %s", qUtf8Printable(folder),
                         qUtf8Printable(failure));
            }
            // Called on this thread without the lock, so the handler may make a new request. It
            // must not wait for idleness: Busy is still true, and the wait would never end.
            if (!failure.isEmpty() && OnFailure)
                OnFailure(folder, failure);
            lock.lock();
            if (rebuilt && rebuilt->FolderListed)
                scheduleFollowUp(folder, ownRunYoung, rebuilt->InPlacement > 0,
                                 followUp ? &*followUp : nullptr);
            Busy = false;
            Changed.notify_all();
        }
    }
};

TClassTableRebuilder::TClassTableRebuilder(TRegionalSettings regionalSettings, TFailureHandler onFailure,
                                           std::chrono::milliseconds settleDelay)
    : state_(std::make_shared<TState>(std::move(regionalSettings), std::move(onFailure), settleDelay)),
      thread_(QStringLiteral("class table rebuilder"))
{
    // Captures the shared state and not this, so the task does not depend on the rebuilder
    // object's lifetime.
    thread_.Post([state = state_] { state->work(); });
}

TClassTableRebuilder::~TClassTableRebuilder()
{
    {
        const std::lock_guard lock(state_->Mutex);
        state_->Stopping = true;
        state_->FollowUps.clear();
    }
    state_->Changed.notify_all();
    // The function takes the lock itself, which is why the block above releases it first.
    thread_.End(LongestRebuildAtTheEnd, [state = state_] {
        const std::lock_guard lock(state->Mutex);
        return state->left();
    });
}

void TClassTableRebuilder::Request(const QString& folder)
{
    RequestDelivery({}, folder);
}

// Requests for the same pair of folders merge while they wait: ten made during one long rebuild
// lead to one more.
void TClassTableRebuilder::RequestDelivery(const QString& outboxFolder, const QString& reportsFolder)
{
    {
        const std::lock_guard lock(state_->Mutex);
        if (state_->Ended) {
            qInfo("The class table of %s is not rebuilt: the program ends", qUtf8Printable(reportsFolder));
            return;
        }
        // The newest request says how young the run it follows is.
        state_->Pending[{reportsFolder, outboxFolder}] = TClock::now();
    }
    state_->Changed.notify_all();
}

void TClassTableRebuilder::WaitUntilIdle()
{
    std::unique_lock lock(state_->Mutex);
    state_->Changed.wait(lock, [this] { return state_->idle(); });
}

// True only if all work was done and no follow-up was given up. With 5 s allowed, a follow-up due
// in 3 s is still made, while one due in 8 s is dropped and makes the result false.
bool TClassTableRebuilder::FinishWithin(std::chrono::milliseconds longest)
{
    std::unique_lock lock(state_->Mutex);
    // Set before the wait, so that a rebuild now under way measures its own follow-up against it.
    state_->LatestFollowUp = TClock::now() + longest;
    bool dropped = state_->dropFollowUpsAfter(state_->LatestFollowUp);
    state_->Changed.notify_all();
    const bool finished = state_->Changed.wait_until(lock, state_->LatestFollowUp + LongestRebuildAtTheEnd,
                                                     [this] { return state_->settled(); });
    dropped = dropped || std::exchange(state_->DroppedAtTheEnd, false);
    // Taken as text under the lock, so that the function given to End needs no lock and tells how
    // things stood when the wait ended.
    QString left = state_->left();
    state_->Stopping = true;
    state_->Ended = true;
    state_->FollowUps.clear();
    // The thread needs the mutex to go on to its end, so it must be free before End is called.
    lock.unlock();
    state_->Changed.notify_all();
    // A rebuild that the share holds is not waited for a second time.
    thread_.End(finished ? LongestRebuildAtTheEnd : std::chrono::milliseconds(0), [&left] { return left; });
    return finished && !dropped;
}

// Only waits, and leaves the thread working. A follow-up falls due SettleDelay after its rebuild,
// so a shorter wait returns false while one is scheduled.
bool TClassTableRebuilder::WaitUntilSettled(std::chrono::milliseconds longest)
{
    std::unique_lock lock(state_->Mutex);
    return state_->Changed.wait_for(lock, longest, [this] { return state_->settled(); });
}

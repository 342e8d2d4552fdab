// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QString>

#include "report/ClassTableCache.h"
#include "system/OwnedThread.h"
#include "system/RegionalSettings.h"

// Rebuilds class tables, and delivers the outbox's reports before, on a thread of its own (a TOwnedThread,
// which FinishWithin ends), so that a slow share never holds up a window: a request returns at once. Requests
// for a folder whose work has not yet begun are one; one asked for during the work on its folder makes
// another after it, which reads the folder anew. Failures are logged and passed to `onFailure` on the
// worker's thread (a window posts them to its own).
//
// A room finishes at once: every computer rebuilds after placing its own run, and the one that writes
// last must have seen every record. A share's listing may lag behind what another computer placed a
// moment ago, and a record may still be being placed when it is read. So a rebuild that began less than
// `settleDelay` after it was asked for (its own run is that young), or that met a record still being
// placed, is followed by one more `settleDelay` later; that one by another only when it met a record still
// being placed. Never more: a record that never reads is damaged, and the next run's rebuild says so.
class TClassTableRebuilder
{
public:
    using TFailureHandler = std::function<void(const QString& folder, const QString& reason)>;
    using TClock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds DefaultSettleDelay = std::chrono::seconds(3);
    // What the program's end gives the rebuilds that follow its last run's, as it gives its journal's writes.
    static constexpr std::chrono::milliseconds LongestWaitAtTheEnd = std::chrono::seconds(3);
    // What the program's end gives a rebuild under way beyond that, or the destructor the rebuilds asked for:
    // a share that hangs holds the end no longer, and the log says what was left.
    static constexpr std::chrono::milliseconds LongestRebuildAtTheEnd = std::chrono::seconds(5);
    static constexpr int MostFollowUps = 2;

    explicit TClassTableRebuilder(TRegionalSettings regionalSettings, TFailureHandler onFailure = {},
                                  std::chrono::milliseconds settleDelay = DefaultSettleDelay);
    // Finishes the rebuilds asked for, then ends the worker, within LongestRebuildAtTheEnd; the follow-ups
    // not yet due are dropped.
    ~TClassTableRebuilder();

    TClassTableRebuilder(const TClassTableRebuilder&) = delete;
    TClassTableRebuilder& operator=(const TClassTableRebuilder&) = delete;

    void Request(const QString& folder);
    // Delivers the reports waiting in `outboxFolder` to `reportsFolder`, then rebuilds its class table
    // when any was delivered.
    void RequestDelivery(const QString& outboxFolder, const QString& reportsFolder);
    // Waits until every rebuild asked for so far is done, not the follow-ups due later: for tests.
    void WaitUntilIdle();
    // For the program's end: waits until every rebuild asked for so far is done, and the follow-ups due
    // within `longest` from now, LongestRebuildAtTheEnd after that at most; later ones are dropped, and none
    // is asked for after: the thread ends. False when one was dropped or left unfinished, which the log
    // names.
    bool FinishWithin(std::chrono::milliseconds longest);
    // Until no rebuild is asked for, under way or to follow, or `longest` has passed: false then. For tests.
    bool WaitUntilSettled(std::chrono::milliseconds longest);

private:
    // Everything the rebuilds work on, the thread's own: should a share keep a rebuild at the end, the
    // thread is left with it.
    struct TState;
    std::shared_ptr<TState> state_;
    TOwnedThread thread_;
};

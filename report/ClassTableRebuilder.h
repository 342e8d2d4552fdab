#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include <QString>

#include "system/RegionalSettings.h"

// Rebuilds class tables, and delivers the outbox's reports before, on a thread of its own, so that a slow
// share never holds up a window: a request returns at once. Requests for a folder whose work has not yet
// begun are one; one asked for during the work on its folder makes another after it, which reads the
// folder anew. Failures are logged and passed to `onFailure` on the worker's thread (a window posts them
// to its own).
class TClassTableRebuilder
{
public:
    using TFailureHandler = std::function<void(const QString& folder, const QString& reason)>;

    explicit TClassTableRebuilder(TRegionalSettings regionalSettings, TFailureHandler onFailure = {});
    // Finishes the rebuilds asked for, then ends the worker.
    ~TClassTableRebuilder();

    TClassTableRebuilder(const TClassTableRebuilder&) = delete;
    TClassTableRebuilder& operator=(const TClassTableRebuilder&) = delete;

    void Request(const QString& folder);
    // Delivers the reports waiting in `outboxFolder` to `reportsFolder`, then rebuilds its class table
    // when any was delivered.
    void RequestDelivery(const QString& outboxFolder, const QString& reportsFolder);
    // Waits until every rebuild asked for so far is done: for tests and for the program's end.
    void WaitUntilIdle();

private:
    void work();

    const TRegionalSettings regionalSettings_;
    const TFailureHandler onFailure_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // The reports folder and the outbox to deliver to it first (empty for none).
    std::set<std::pair<QString, QString>> pending_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

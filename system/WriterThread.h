// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QString>

// Runs writes of files, one after another in the order they were handed over, on a thread of its own, so
// that a disk that flushes slowly or a share that hangs never holds up the thread that hands them over:
// Post returns at once. A write handed over with a key replaces the one handed over just before it with the
// same key, should that one not have begun: only the newest state of a file need be written. The thread is
// never joined: its end waits a bounded moment for the work handed over, then leaves the rest to it, so a
// share that hangs never keeps the program from ending.
class TWriterThread
{
public:
    using TWork = std::function<void()>;

    explicit TWriterThread(const char* what,
                           std::chrono::milliseconds longestWaitAtTheEnd = std::chrono::seconds(3));
    ~TWriterThread();

    TWriterThread(const TWriterThread&) = delete;
    TWriterThread& operator=(const TWriterThread&) = delete;

    // `work` runs after the work handed over before it; what it throws is logged.
    void Post(TWork work, const QString& key = {});
    // `work` runs whenever nothing has been handed over for `period` (a heartbeat).
    void SetIdleWork(std::chrono::milliseconds period, TWork work);
    // Until the work handed over so far is done, or `longest` has passed: false then.
    bool WaitUntilIdle(std::chrono::milliseconds longest = std::chrono::milliseconds::max());
    // The work handed over and not yet done.
    int Pending() const;

    struct TShared;

private:
    std::shared_ptr<TShared> shared_;
    const char* what_;
    std::chrono::milliseconds longestWaitAtTheEnd_;
};

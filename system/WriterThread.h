// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QString>

#include "system/OwnedThread.h"

// Runs writes of files, one after another in the order they were handed over, on a thread of its own, so
// that a disk that flushes slowly or a share that hangs never holds up the thread that hands them over:
// Post returns at once. A write handed over with a key replaces the one handed over just before it with the
// same key, should that one not have begun: only the newest state of a file need be written. Its end waits
// a bounded moment for the work handed over, then leaves the rest to its thread (a TOwnedThread), which says
// so in the log, so a share that hangs never keeps the program from ending.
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
    // For the work to answer with: what it is given runs on the thread that made the writer, unless the
    // writer has ended by then.
    TOwnedThread::TAnswerer Answerer() const { return thread_.Answerer(); }

    struct TShared;

private:
    std::shared_ptr<TShared> shared_;
    std::chrono::milliseconds longestWaitAtTheEnd_;
    TOwnedThread thread_;
};

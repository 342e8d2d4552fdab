// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>

#include "docserver/WordUnit.h"
#include "system/OwnedThread.h"

// The one thread that talks to the document server, so that no window waits for the office. It owns the
// server, made on that thread by `makeServer` (the office's connection belongs to the thread that makes
// it), and runs the requests one after another in the order they were posted. Each request's `done` runs
// afterwards on the thread of its `context`, in the same order, with the failure the work threw or with
// none; a context that is gone by then drops it.
//
// Nothing but the end waits for the worker, and it has one owner, the program body (the run and the windows
// hold a QPointer): the destructor lets the requests already posted run and destroys the server on the
// worker's thread, which ends the office. It gives them CallsAtTheEnd; then it abandons the call under
// way (AbandonCall), which makes it fail at once, and gives the office's end OfficeEndAfterAbandoning more
// before the thread is let go (TOwnedThread), said in the log.
class TDocumentServerWorker : public QObject
{
    Q_OBJECT

public:
    using TServerFactory = std::function<std::unique_ptr<TWordApplication>()>;
    using TWork = std::function<void(TWordApplication& server)>;
    using TDone = std::function<void(std::exception_ptr failure)>;

    static constexpr std::chrono::milliseconds CallsAtTheEnd = std::chrono::seconds(5);
    // The office's own shutdown bound (TLibreOfficeSettings::shutdownTimeoutMs) and a moment to reap it.
    static constexpr std::chrono::milliseconds OfficeEndAfterAbandoning = std::chrono::seconds(12);

    explicit TDocumentServerWorker(TServerFactory makeServer);
    // A server that outlives the worker and is used only through it meanwhile (tests' recording server).
    explicit TDocumentServerWorker(TWordApplication& server);
    ~TDocumentServerWorker() override;
    TDocumentServerWorker(const TDocumentServerWorker&) = delete;
    TDocumentServerWorker& operator=(const TDocumentServerWorker&) = delete;

    // Queues `work`; returns the request's number, counted from 1.
    uint64_t Post(QObject* context, TWork work, TDone done = {});
    // Requests posted whose `done` has not yet run: counted on the posting thread.
    int Pending() const { return pending_; }
    // Lets go of request `request`: its `done` will not run. When its work has not begun it is skipped;
    // when it has not ended within `graceMs`, the server is abandoned (AbandonCall), which fails the call
    // under way, and the next request starts the office anew.
    void Cancel(uint64_t request, int graceMs);
    // Whether the worker's thread is running the work of `request` now.
    bool Running(uint64_t request) const;

signals:
    // The pending count went from 0 to 1 or back.
    void BusyChanged(bool busy);

private:
    void Finished();

    uint64_t posted_ = 0;
    int pending_ = 0;
    // What the worker's thread works on, its own, and what the posting thread shares with it: the server,
    // the requests let go of, and the one running.
    struct TShared;
    std::shared_ptr<TShared> shared_;
    TOwnedThread thread_;
};

// The office started and hidden when it is not running: the first request of a window that loads tests,
// and the one after the office was ended.
void ConnectWhenNotConnected(TWordApplication& server);

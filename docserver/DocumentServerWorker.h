// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QThread>

#include "docserver/WordUnit.h"

// The one thread that talks to the document server, so that no window waits for the office. It owns the
// server, made on that thread by `makeServer` (the office's connection belongs to the thread that makes
// it), and runs the requests one after another in the order they were posted. Each request's `done` runs
// afterwards on the thread of its `context`, in the same order, with the failure the work threw or with
// none; a context that is gone by then drops it.
//
// Nothing but the end waits for the worker: the destructor lets the requests already posted run, destroys
// the server on the worker's thread (which ends the office) and joins it.
class TDocumentServerWorker : public QObject
{
    Q_OBJECT

public:
    using TServerFactory = std::function<std::unique_ptr<TWordApplication>()>;
    using TWork = std::function<void(TWordApplication& server)>;
    using TDone = std::function<void(std::exception_ptr failure)>;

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
    struct TRequest
    {
        uint64_t Number = 0;
        QPointer<QObject> Context;
        TWork Work;
        TDone Done;
    };

    void Start();
    void RunOnWorker(const std::shared_ptr<TRequest>& request);
    void Finished();
    TWordApplication& Server();

    TServerFactory makeServer_;
    // Read and written on the worker's thread only.
    TWordApplication* server_ = nullptr;
    // Made, used and destroyed on the worker's thread.
    std::unique_ptr<TWordApplication> ownedServer_;
    QThread thread_;
    // Lives on the worker's thread: requests are queued to it as events.
    std::unique_ptr<QObject> onWorker_;
    uint64_t posted_ = 0;
    int pending_ = 0;
    // Set on the posting thread, read on the worker's: the requests let go of, and the one running.
    struct TShared;
    std::shared_ptr<TShared> shared_;
};

// The office started and hidden when it is not running: the first request of a window that loads tests,
// and the one after the office was ended.
void ConnectWhenNotConnected(TWordApplication& server);

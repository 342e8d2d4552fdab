// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/DocumentServerWorker.h"

#include <mutex>
#include <optional>
#include <set>

#include <QTimer>

// Runs requests one after another on a thread of its own, against a server given from outside or
// made at the first request, and hands each outcome back to the posting thread. Post() queues the
// work, run() carries it out and catches what it throws, and the answer calls the caller back
// unless the request was cancelled. The tasks hold this state by shared pointer, so it outlives
// the worker if need be. Mutex guards Cancelled, Running and Server, which both threads use.
struct TDocumentServerWorker::TShared
{
    // Made on the worker's thread at the first request, when not given.
    TServerFactory MakeServer;
    // Stays empty when the server was given by reference, so that endServer() then destroys
    // nothing.
    std::unique_ptr<TWordApplication> OwnedServer;
    // Read and written on the worker's thread only.
    TWordApplication* ServerInUse = nullptr;

    std::mutex Mutex;
    std::set<uint64_t> Cancelled;
    uint64_t Running = 0;
    // Once made, and until it goes: the abandoning comes from the posting thread.
    TWordApplication* Server = nullptr;

    TWordApplication& server()
    {
        // If MakeServer throws, ServerInUse stays null and the next request tries again.
        if (!ServerInUse) {
            OwnedServer = MakeServer();
            ServerInUse = OwnedServer.get();
        }
        const std::lock_guard lock(Mutex);
        Server = ServerInUse;
        return *ServerInUse;
    }

    // The failure the work threw, or none; nothing when the request was let go of before it began.
    std::optional<std::exception_ptr> run(uint64_t number, const TWork& work)
    {
        {
            // The check and the setting of Running share one lock, so a request cancelled at this
            // moment is either skipped here or seen as running by the timer in Cancel().
            const std::lock_guard lock(Mutex);
            if (Cancelled.count(number) > 0)
                return std::nullopt;
            Running = number;
        }
        std::exception_ptr failure;
        try {
            // server() is called inside the try, so a failure to start the server reaches the
            // caller like a failure of the work.
            work(server());
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(Mutex);
        Running = 0;
        return failure;
    }

    void endServer()
    {
        {
            // Server is cleared under the lock before the object is destroyed, so AbandonCall()
            // cannot reach one that is gone.
            const std::lock_guard lock(Mutex);
            Server = nullptr;
        }
        ServerInUse = nullptr;
        OwnedServer.reset();
    }
};

TDocumentServerWorker::TDocumentServerWorker(TServerFactory makeServer)
    : shared_(std::make_shared<TShared>()), thread_(QStringLiteral("document server"))
{
    shared_->MakeServer = std::move(makeServer);
}

TDocumentServerWorker::TDocumentServerWorker(TWordApplication& server)
    : shared_(std::make_shared<TShared>()), thread_(QStringLiteral("document server"))
{
    shared_->ServerInUse = &server;
}

TDocumentServerWorker::~TDocumentServerWorker()
{
    // After the requests posted before: the office ends on the thread that started it.
    thread_.Post([shared = shared_] { shared->endServer(); });
    if (!thread_.WaitForEnd(CallsAtTheEnd)) {
        const std::lock_guard lock(shared_->Mutex);
        if (shared_->Server) {
            qWarning("The document server did not finish its calls within %lld ms of the program's end: "
                     "the office is abandoned",
                     static_cast<long long>(CallsAtTheEnd.count()));
            shared_->Server->AbandonCall();
        }
    }
    thread_.End(OfficeEndAfterAbandoning, [shared = shared_] {
        const std::lock_guard lock(shared->Mutex);
        return shared->Running ? QStringLiteral("request %1 under way").arg(shared->Running)
                               : QStringLiteral("the office's end");
    });
}

uint64_t TDocumentServerWorker::Post(QObject* context, TWork work, TDone done)
{
    const uint64_t number = ++posted_;
    // Only the step from none to one is announced: three requests posted together give one
    // BusyChanged(true), and one false after the third answer.
    if (pending_++ == 0)
        emit BusyChanged(true);
    // The QPointer turns null when the context object is destroyed, and `done` is then dropped.
    thread_.Post([shared = shared_, answer = thread_.Answerer(), number, work = std::move(work),
                  done = std::move(done), context = QPointer<QObject>(context), worker = this] {
        const std::optional<std::exception_ptr> failure = shared->run(number, work);
        // On the posting thread, where the worker lives until its thread has ended and answers no more.
        answer([shared, worker, number, failure, done, context] {
            worker->Finished();
            bool cancelled = false;
            {
                const std::lock_guard lock(shared->Mutex);
                // erase() tells whether the request was cancelled and forgets the mark in one
                // step.
                cancelled = shared->Cancelled.erase(number) > 0;
            }
            // Work that succeeded passes a null exception_ptr.
            if (!cancelled && context && done)
                done(failure.value_or(nullptr));
        });
    });
    return number;
}

void TDocumentServerWorker::Finished()
{
    if (--pending_ == 0)
        emit BusyChanged(false);
}

void TDocumentServerWorker::Cancel(uint64_t request, int graceMs)
{
    {
        std::lock_guard lock(shared_->Mutex);
        shared_->Cancelled.insert(request);
    }
    // The request is compared again after the grace time: if 3 was cancelled and 4 is running by
    // then, 4 is left alone. The timer belongs to this object and does not fire once it is gone.
    QTimer::singleShot(graceMs, this, [this, request, graceMs] {
        std::lock_guard lock(shared_->Mutex);
        if (shared_->Running == request && shared_->Server) {
            qInfo("A request given up was still running after %d ms: the document server is abandoned",
                  graceMs);
            shared_->Server->AbandonCall();
        }
    });
}

bool TDocumentServerWorker::Running(uint64_t request) const
{
    std::lock_guard lock(shared_->Mutex);
    return shared_->Running == request;
}

// A server already connected keeps its visibility; only one connected here is hidden.
void ConnectWhenNotConnected(TWordApplication& server)
{
    if (server.IsConnected())
        return;
    server.Connect();
    server.SetVisible(false);
}

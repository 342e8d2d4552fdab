// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/DocumentServerWorker.h"

#include <mutex>
#include <set>

#include <QTimer>

struct TDocumentServerWorker::TShared
{
    std::mutex Mutex;
    std::set<uint64_t> Cancelled;
    uint64_t Running = 0;
    // Once made: the abandoning comes from the posting thread.
    TWordApplication* Server = nullptr;
};

TDocumentServerWorker::TDocumentServerWorker(TServerFactory makeServer)
    : makeServer_(std::move(makeServer)), shared_(std::make_shared<TShared>())
{
    Start();
}

TDocumentServerWorker::TDocumentServerWorker(TWordApplication& server)
    : server_(&server), shared_(std::make_shared<TShared>())
{
    Start();
}

void TDocumentServerWorker::Start()
{
    thread_.setObjectName(QStringLiteral("document server"));
    onWorker_ = std::make_unique<QObject>();
    onWorker_->moveToThread(&thread_);
    thread_.start();
}

TDocumentServerWorker::~TDocumentServerWorker()
{
    // After the requests posted before: the office ends on the thread that started it.
    QMetaObject::invokeMethod(
        onWorker_.get(),
        [this] {
            ownedServer_.reset();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    thread_.wait();
    onWorker_.reset();
}

TWordApplication& TDocumentServerWorker::Server()
{
    if (!server_) {
        ownedServer_ = makeServer_();
        server_ = ownedServer_.get();
    }
    std::lock_guard lock(shared_->Mutex);
    shared_->Server = server_;
    return *server_;
}

uint64_t TDocumentServerWorker::Post(QObject* context, TWork work, TDone done)
{
    const auto request =
        std::make_shared<TRequest>(TRequest{++posted_, context, std::move(work), std::move(done)});
    if (pending_++ == 0)
        emit BusyChanged(true);
    QMetaObject::invokeMethod(
        onWorker_.get(), [this, request] { RunOnWorker(request); }, Qt::QueuedConnection);
    return request->Number;
}

void TDocumentServerWorker::RunOnWorker(const std::shared_ptr<TRequest>& request)
{
    std::exception_ptr failure;
    bool skipped = false;
    {
        std::lock_guard lock(shared_->Mutex);
        skipped = shared_->Cancelled.count(request->Number) > 0;
        if (!skipped)
            shared_->Running = request->Number;
    }
    if (!skipped) {
        try {
            TWordApplication& server = Server();
            request->Work(server);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(shared_->Mutex);
        shared_->Running = 0;
    }
    QMetaObject::invokeMethod(
        this,
        [this, request, failure] {
            Finished();
            bool cancelled = false;
            {
                std::lock_guard lock(shared_->Mutex);
                cancelled = shared_->Cancelled.erase(request->Number) > 0;
            }
            if (!cancelled && request->Context && request->Done)
                request->Done(failure);
        },
        Qt::QueuedConnection);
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

void ConnectWhenNotConnected(TWordApplication& server)
{
    if (server.IsConnected())
        return;
    server.Connect();
    server.SetVisible(false);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/RoomPoller.h"

#include <atomic>

#include <QTimer>

// What the refreshes work on, the thread's own: should a share keep a refresh at the poller's end, the
// thread is left with it.
struct TRoomPoller::TShared
{
    TShared(const QString& folder, const QString& ledgerRoot)
        : Folder(folder), Model(folder, &QDateTime::currentDateTime, ledgerRoot)
    {
    }

    const QString Folder;
    TRoomModel Model;
    std::chrono::milliseconds Interval{2000};
    std::function<void(TRoomSnapshot)> OnRefreshed;
    TOwnedThread::TAnswerer Answer;
    // A refresh is posted and not yet begun: RefreshNow posts no other.
    std::atomic<bool> Asked{false};
    // On the thread: the next tick, counted from the end of the refresh before.
    QTimer* Tick = nullptr;

    void refresh()
    {
        Asked = false;
        try {
            Model.Refresh();
            Answer([onRefreshed = OnRefreshed,
                    snapshot = TRoomSnapshot{Model.Rows(), Model.Summary(), Model.Tests(),
                                             Model.StaleStatusFiles()}]() mutable {
                onRefreshed(std::move(snapshot));
            });
        } catch (const std::exception& failure) {
            qWarning("The room could not be read: %s", failure.what());
        }
        Tick->start(Interval);
    }
};

TRoomPoller::TRoomPoller(const QString& reportsFolder, std::chrono::milliseconds interval,
                         std::function<void(TRoomSnapshot)> onRefreshed, const QString& ledgerRoot)
    : shared_(std::make_shared<TShared>(reportsFolder, ledgerRoot)), thread_(QStringLiteral("room poller"))
{
    shared_->Interval = interval;
    shared_->OnRefreshed = std::move(onRefreshed);
    shared_->Answer = thread_.Answerer();
    shared_->Asked = true;
    thread_.Post([shared = shared_, worker = thread_.Worker()] {
        shared->Tick = new QTimer(worker);
        shared->Tick->setSingleShot(true);
        QObject::connect(shared->Tick, &QTimer::timeout, worker, [shared] { shared->refresh(); });
        shared->refresh();
    });
}

TRoomPoller::~TRoomPoller()
{
    thread_.End(LongestEnd, [folder = shared_->Folder] {
        return QStringLiteral("a refresh of %1, the share does not answer").arg(folder);
    });
}

void TRoomPoller::RefreshNow()
{
    if (!shared_->Asked.exchange(true))
        thread_.Post([shared = shared_] { shared->refresh(); });
}

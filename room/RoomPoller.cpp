// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/RoomPoller.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct TRoomPoller::TShared
{
    TShared(const QString& folder, const QString& ledgerRoot)
        : Model(folder, &QDateTime::currentDateTime, ledgerRoot)
    {
    }

    TRoomModel Model;
    std::chrono::milliseconds Interval{2000};
    std::function<void(TRoomSnapshot)> OnRefreshed;
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Asked = false;
    bool Stopping = false;
    // Held while a refresh is handed over, so that none is handed over once the poller is gone.
    std::mutex Handing;

    void work()
    {
        for (;;) {
            {
                std::unique_lock lock(Mutex);
                Changed.wait_for(lock, Interval, [this] { return Stopping || Asked; });
                if (Stopping)
                    return;
                Asked = false;
            }
            TRoomSnapshot snapshot;
            try {
                Model.Refresh();
                snapshot =
                    TRoomSnapshot{Model.Rows(), Model.Summary(), Model.Tests(), Model.StaleStatusFiles()};
            } catch (const std::exception& failure) {
                qWarning("The room could not be read: %s", failure.what());
                continue;
            }
            const std::lock_guard handing(Handing);
            {
                const std::lock_guard lock(Mutex);
                if (Stopping)
                    return;
            }
            OnRefreshed(std::move(snapshot));
        }
    }
};

TRoomPoller::TRoomPoller(const QString& reportsFolder, std::chrono::milliseconds interval,
                         std::function<void(TRoomSnapshot)> onRefreshed, const QString& ledgerRoot)
    : shared_(std::make_shared<TShared>(reportsFolder, ledgerRoot))
{
    shared_->Interval = interval;
    shared_->OnRefreshed = std::move(onRefreshed);
    shared_->Asked = true;
    std::thread([shared = shared_] { shared->work(); }).detach();
}

TRoomPoller::~TRoomPoller()
{
    {
        const std::lock_guard lock(shared_->Mutex);
        shared_->Stopping = true;
    }
    shared_->Changed.notify_all();
    // A hand-over under way ends first; after it, none begins.
    const std::lock_guard handing(shared_->Handing);
}

void TRoomPoller::RefreshNow()
{
    {
        const std::lock_guard lock(shared_->Mutex);
        shared_->Asked = true;
    }
    shared_->Changed.notify_all();
}

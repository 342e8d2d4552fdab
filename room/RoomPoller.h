// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "room/RoomModel.h"
#include "system/OwnedThread.h"

// The room as one refresh found it.
struct TRoomSnapshot
{
    std::vector<TRoomRow> Rows;
    TRoomSummary Summary;
    std::vector<std::pair<QString, QString>> Tests;
    QStringList StaleStatusFiles;
};

// Refreshes the room every `interval` on a thread of its own (a TOwnedThread), so that a share that answers
// slowly never holds up the teacher's window, and hands each refresh to `onRefreshed` on the thread that
// made the poller. A destroyed poller calls it no more, and waits LongestEnd at most for a refresh under way
// on a share that hangs. Given `ledgerRoot`, its model keeps the teacher's ledger under it, on the poller's
// thread.
class TRoomPoller
{
public:
    static constexpr std::chrono::milliseconds LongestEnd = std::chrono::seconds(1);

    TRoomPoller(const QString& reportsFolder, std::chrono::milliseconds interval,
                std::function<void(TRoomSnapshot)> onRefreshed, const QString& ledgerRoot = {});
    ~TRoomPoller();

    TRoomPoller(const TRoomPoller&) = delete;
    TRoomPoller& operator=(const TRoomPoller&) = delete;

    // A refresh now rather than at the next tick.
    void RefreshNow();

    struct TShared;

private:
    std::shared_ptr<TShared> shared_;
    TOwnedThread thread_;
};

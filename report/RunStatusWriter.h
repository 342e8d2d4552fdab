// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QDateTime>
#include <QString>

#include "report/RunStatus.h"
#include "system/WriterThread.h"

// Keeps the status file of the run that is going, on a thread of its own: a share that answers slowly, or
// not at all, never holds up the window, which only hands the latest status over and goes on. The file is
// replaced whole (a temporary file, then a rename) with the latest status handed over, and again at every
// heartbeat while the run goes; it is created only in the reports folder first seen at the start (never in
// the bare mount-point of a share that dropped), and this writer only ever creates, replaces and removes
// its own file, so it works in a drop box that it may not list. Failures are logged once, and again once
// writing works anew.
class TRunStatusWriter
{
public:
    using TClock = std::function<QDateTime()>;

    explicit TRunStatusWriter(const QString& reportsFolder,
                              std::chrono::milliseconds heartbeat = std::chrono::seconds(30),
                              TClock now = &QDateTime::currentDateTime);
    // Waits a moment for the work asked for (the last removal above all), then leaves the rest to the
    // worker, which ends on its own: a share that hangs never keeps the program from ending.
    ~TRunStatusWriter();

    TRunStatusWriter(const TRunStatusWriter&) = delete;
    TRunStatusWriter& operator=(const TRunStatusWriter&) = delete;

    // The run stands so now; a status of another run replaces the file of the one before. Returns at once.
    void Post(const TRunStatus& status);
    // The run has ended: its file goes. Returns at once.
    void Remove();
    // Until the work asked for so far is done: for tests.
    void WaitUntilIdle();
    // The file of the run posted last; empty before the first.
    QString Path() const;

    struct TShared;

private:
    std::shared_ptr<TShared> shared_;
    std::unique_ptr<TWriterThread> writer_;
};

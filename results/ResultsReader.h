// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

#include "results/ResultsModel.h"
#include "system/OwnedThread.h"

// Reads reports folders for the teacher's desk on a thread of its own, so that a folder of twenty thousand
// records, or a share that answers slowly, never holds up the window: the records in batches (a small one
// first, so that the first table shows at once), each folder's additions and its ledger's marks, taking from
// the class table's cache (TClassTableCache) what it holds of the records unchanged since. Every result is
// an answer of its thread (TOwnedThread), run on the reader's own thread, and none after the reader's end
// has begun; a batch is read while the one before waits to be taken, never further ahead, so that a window
// busy with a batch is not handed a queue of them. A folder that goes away while it is read (a share dropped:
// it lists no more, or its mount-point stands bare in its place) ends its reading with a problem; what was
// read of it stays.
class TResultsReader : public QObject
{
    Q_OBJECT

public:
    struct THandlers
    {
        std::function<void(TResultsBatch)> BatchRead;
        std::function<void(int folder, TTeacherAdditions)> AdditionsRead;
        // Files looked at so far, and how many the folders listed.
        std::function<void(int done, int total)> Progress;
        // In the teacher's words: "Папка «…» стала недоступна во время чтения: …".
        std::function<void(QString)> Problem;
        std::function<void(bool cancelled)> Finished;
    };

    TResultsReader(QStringList folders, THandlers handlers, QObject* parent = nullptr);
    // Cancels and waits for the thread, which stops after the file it reads.
    ~TResultsReader() override;

    void Start();
    // Stops after the file being read; Finished(true) follows.
    void Cancel();
    bool Running() const { return running_; }

    // Records in the first batch, and in each after it.
    static constexpr int FirstBatch = 200;
    static constexpr int LaterBatch = 1000;

private:
    // What the reading thread uses: it outlives the reader when a share holds the thread past the reader's
    // end, and then posts nothing more.
    struct TShared;
    static void read(const std::shared_ptr<TShared>& shared, const TOwnedThread::TAnswerer& answer,
                     TResultsReader* reader);

    std::shared_ptr<TShared> shared_;
    THandlers handlers_;
    bool started_ = false;
    bool running_ = false;
    TOwnedThread thread_;
};

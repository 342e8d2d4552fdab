// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsReader.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "report/ClassTableCache.h"
#include "report/Ledger.h"

namespace {

// Long enough for the file under way on a slow share; a share that hangs outright is left to the system.
constexpr unsigned long ThreadEndWaitMs = 10000;

// What stands at the folder's path: a share unmounted leaves its mount-point, another folder.
std::optional<std::pair<dev_t, ino_t>> folderIdentity(const QString& folder)
{
    // A failed stat gives nullopt, which differs from any pair, so a folder that vanishes after
    // its identity was taken compares as changed.
    struct stat status = {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    // An inode number is unique only within its own file system, so the device goes with it: a
    // share's root and the bare directory under it may carry the same inode.
    return std::make_pair(status.st_dev, status.st_ino);
}

} // namespace

// Held jointly by the reader and the job on its thread. Folders is filled before the job is posted
// and only read afterwards; Waiting is touched under Mutex; Cancelled is atomic because the
// reading loops look at it without the lock.
struct TResultsReader::TShared
{
    QStringList Folders;
    std::atomic<bool> Cancelled = false;
    std::mutex Mutex;
    std::condition_variable TakenChanged;
    int Waiting = 0; // batches handed over and not yet taken

    // The flag is set under the mutex although it is atomic: set outside it, the change could fall
    // between a waiter's check and its sleep, and the notification would be lost.
    void cancel()
    {
        {
            const std::lock_guard lock(Mutex);
            Cancelled = true;
        }
        TakenChanged.notify_all();
    }
    // Wakes nobody, since a rise in Waiting can never end a wait.
    void handOver()
    {
        const std::lock_guard lock(Mutex);
        ++Waiting;
    }
    void taken()
    {
        {
            const std::lock_guard lock(Mutex);
            --Waiting;
        }
        TakenChanged.notify_all();
    }
    // Until no more than `ahead` batches handed over wait to be taken, or the reading is cancelled.
    void waitUntilTaken(int ahead)
    {
        // With `ahead` 1, the first batch makes Waiting 1 and the wait returns at once, so the
        // second is read; that makes it 2, and the thread sleeps until the first is taken.
        std::unique_lock lock(Mutex);
        TakenChanged.wait(lock, [&] { return Cancelled || Waiting <= ahead; });
    }
};

TResultsReader::TResultsReader(QStringList folders, THandlers handlers, QObject* parent)
    : QObject(parent), shared_(std::make_shared<TShared>()), handlers_(std::move(handlers)),
      thread_(QStringLiteral("results reader"))
{
    shared_->Folders = std::move(folders);
    thread_.SetLongestEnd(std::chrono::milliseconds(ThreadEndWaitMs));
}

// Cancelling comes before the end of the thread: once answers stop, no taken() will come, and a
// thread asleep in waitUntilTaken could be woken only by the cancel.
TResultsReader::~TResultsReader()
{
    shared_->cancel();
    // The answers stop as the end begins: none reaches the reader, or its handlers, once it goes.
    thread_.End(std::chrono::milliseconds(ThreadEndWaitMs),
                [] { return QStringLiteral("a record of a reports folder, read on a share that hangs"); });
}

// A reader reads once: started_ is never cleared, so a second call does nothing, even after
// Finished. running_ rises before the job is posted, because the job's last answer lowers it.
void TResultsReader::Start()
{
    if (started_)
        return;
    started_ = true;
    running_ = true;
    // The job holds its own share of the state, so that stays valid if the reader goes first;
    // `this` is only passed along for the answers to use.
    thread_.Post([shared = shared_, answer = thread_.Answerer(), this] { read(shared, answer, this); });
}

// Also wakes a thread that waits for a batch to be taken. Called before Start, it lets the job
// list the folders but read no records, and Finished(true) still comes.
void TResultsReader::Cancel()
{
    shared_->cancel();
}

// The reader itself is touched only in the answers, which run on its thread while it lives.
void TResultsReader::read(const std::shared_ptr<TShared>& shared, const TOwnedThread::TAnswerer& answer,
                          TResultsReader* reader)
{
    const QStringList& folders = shared->Folders;
    const std::atomic<bool>& cancelled = shared->Cancelled;
    // One list for each folder, at the folder's own index; a folder that is skipped keeps an empty
    // list, so the indexes handed to the handlers still match the folders given.
    std::vector<QStringList> names(static_cast<size_t>(folders.size()));
    int total = 0;
    // Every folder is listed before any record is read, so that the total is final from the first
    // Progress on. Cancelling is not looked at in this pass.
    for (qsizetype f = 0; f < folders.size(); ++f) {
        const QString& folder = folders[f];
        if (!QFileInfo(folder).isDir() || !FolderCanBeListed(folder)) {
            const QString problem =
                QFileInfo::exists(folder)
                    ? QString::fromUtf8("Папку «%1» нельзя просмотреть: нет права на чтение")
                    : QString::fromUtf8("Нет папки «%1»");
            answer([reader, text = problem.arg(QDir::toNativeSeparators(folder))] {
                if (reader->handlers_.Problem)
                    reader->handlers_.Problem(text);
            });
            continue;
        }
        names[static_cast<size_t>(f)] = RecordFileNames(folder);
        total += static_cast<int>(names[static_cast<size_t>(f)].size());
    }
    int done = 0;
    for (qsizetype f = 0; f < folders.size() && !cancelled; ++f) {
        const QString& folder = folders[f];
        const QStringList& ofFolder = names[static_cast<size_t>(f)];
        // A folder without records, or one reported above, gets no AdditionsRead and no batch.
        if (ofFolder.isEmpty())
            continue;
        const int folderIndex = static_cast<int>(f);
        // The additions are read here, on the reading thread, as the capture is built; the answer
        // only moves them out, hence `mutable`.
        answer([reader, folderIndex, additions = ReadTeacherAdditions(folder)]() mutable {
            if (reader->handlers_.AdditionsRead)
                reader->handlers_.AdditionsRead(folderIndex, std::move(additions));
        });
        QString why;
        const std::optional<TLedgerContents> ledger =
            ReadLedger(LedgerFolderOf(ChosenLedgerRoot(), folder), &why);
        if (!ledger)
            qInfo("The desk reads %s without a ledger: %s", qUtf8Printable(folder), qUtf8Printable(why));
        TClassTableCache cache(ClassTableCacheFile(folder), folder);
        const auto identity = folderIdentity(folder);
        for (qsizetype at = 0; at < ofFolder.size() && !cancelled;) {
            // The small batch is the first of the whole reading, not of each folder: 2500 files in
            // the first folder go as 200, 1000, 1000 and 300, and the next folder starts with up
            // to 1000.
            const qsizetype count =
                std::min<qsizetype>(done == 0 ? FirstBatch : LaterBatch, ofFolder.size() - at);
            TResultsBatch batch;
            batch.Folder = folderIndex;
            batch.Records = ReadRunRecords(folder, ofFolder.mid(at, count), &cache);
            batch.Marks =
                MarkRecords(batch.Records.Records, batch.Records.Files, ledger ? &*ledger : nullptr);
            at += count;
            done += static_cast<int>(count);
            // Counted before the answer is posted: the answer may run at once, and its taken()
            // would otherwise bring Waiting below zero.
            shared->handOver();
            answer([reader, shared, batch = std::move(batch), done, total]() mutable {
                if (reader->handlers_.BatchRead)
                    reader->handlers_.BatchRead(std::move(batch));
                if (reader->handlers_.Progress)
                    reader->handlers_.Progress(done, total);
                // Comes after the handlers, so a batch counts as waiting until the window is done
                // with it.
                shared->taken();
            });
            shared->waitUntilTaken(1);
            // A share that dropped leaves its mount-point, or nothing: what was read of it stays shown.
            if (at < ofFolder.size() && (!FolderCanBeListed(folder) || folderIdentity(folder) != identity)) {
                qWarning("The reports folder %s went away while it was read", qUtf8Printable(folder));
                answer(
                    [reader, text = QString::fromUtf8("Папка «%1» стала недоступна во время чтения: показано "
                                                      "прочитанное до того (%2 из %3 файлов)")
                                        .arg(QDir::toNativeSeparators(folder))
                                        .arg(at)
                                        .arg(ofFolder.size())] {
                        if (reader->handlers_.Problem)
                            reader->handlers_.Problem(text);
                    });
                // Leaves this folder only: its cache is still saved, and the folders after it are
                // read.
                break;
            }
        }
        cache.Save();
    }
    // Posted on every way out of the loops. running_ falls before Finished is called, so the
    // handler already sees Running() false. The flag is sampled here: a Cancel that comes later
    // still gets Finished(false).
    answer([reader, wasCancelled = cancelled.load()] {
        reader->running_ = false;
        if (reader->handlers_.Finished)
            reader->handlers_.Finished(wasCancelled);
    });
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsReader.h"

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
    struct stat status = {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return std::make_pair(status.st_dev, status.st_ino);
}

} // namespace

TResultsReader::TResultsReader(QStringList folders, THandlers handlers, QObject* parent)
    : QObject(parent), folders_(std::move(folders)), handlers_(std::move(handlers))
{
}

TResultsReader::~TResultsReader()
{
    Cancel();
    if (thread_ && !thread_->wait(ThreadEndWaitMs)) {
        qWarning("The reading of the reports folders did not stop within %lu ms; its thread is left to end",
                 ThreadEndWaitMs);
        // Destroying a running QThread ends the program: it is let go instead, and ends with its file.
        (void)thread_.release();
    }
}

void TResultsReader::Start()
{
    if (thread_)
        return;
    thread_.reset(QThread::create([this] { read(); }));
    thread_->start();
}

void TResultsReader::Cancel()
{
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    takenChanged_.notify_all();
}

void TResultsReader::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void TResultsReader::taken()
{
    {
        const std::lock_guard lock(mutex_);
        --waiting_;
    }
    takenChanged_.notify_all();
}

void TResultsReader::waitUntilTaken(int ahead)
{
    std::unique_lock lock(mutex_);
    takenChanged_.wait(lock, [&] { return cancelled_ || waiting_ <= ahead; });
}

void TResultsReader::read()
{
    std::vector<QStringList> names(static_cast<size_t>(folders_.size()));
    int total = 0;
    for (qsizetype f = 0; f < folders_.size(); ++f) {
        const QString& folder = folders_[f];
        if (!QFileInfo(folder).isDir() || !FolderCanBeListed(folder)) {
            const QString problem =
                QFileInfo::exists(folder)
                    ? QString::fromUtf8("Папку «%1» нельзя просмотреть: нет права на чтение")
                    : QString::fromUtf8("Нет папки «%1»");
            post([this, text = problem.arg(QDir::toNativeSeparators(folder))] {
                if (handlers_.Problem)
                    handlers_.Problem(text);
            });
            continue;
        }
        names[static_cast<size_t>(f)] = RecordFileNames(folder);
        total += static_cast<int>(names[static_cast<size_t>(f)].size());
    }
    int done = 0;
    for (qsizetype f = 0; f < folders_.size() && !cancelled_; ++f) {
        const QString& folder = folders_[f];
        const QStringList& ofFolder = names[static_cast<size_t>(f)];
        if (ofFolder.isEmpty())
            continue;
        const int folderIndex = static_cast<int>(f);
        post([this, folderIndex, additions = ReadTeacherAdditions(folder)]() mutable {
            if (handlers_.AdditionsRead)
                handlers_.AdditionsRead(folderIndex, std::move(additions));
        });
        QString why;
        const std::optional<TLedgerContents> ledger =
            ReadLedger(LedgerFolderOf(ChosenLedgerRoot(), folder), &why);
        if (!ledger)
            qInfo("The desk reads %s without a ledger: %s", qUtf8Printable(folder), qUtf8Printable(why));
        TClassTableCache cache(ClassTableCacheFile(folder), folder);
        const auto identity = folderIdentity(folder);
        for (qsizetype at = 0; at < ofFolder.size() && !cancelled_;) {
            const qsizetype count =
                std::min<qsizetype>(done == 0 ? FirstBatch : LaterBatch, ofFolder.size() - at);
            TResultsBatch batch;
            batch.Folder = folderIndex;
            batch.Records = ReadRunRecords(folder, ofFolder.mid(at, count), &cache);
            batch.Marks =
                MarkRecords(batch.Records.Records, batch.Records.Files, ledger ? &*ledger : nullptr);
            at += count;
            done += static_cast<int>(count);
            {
                const std::lock_guard lock(mutex_);
                ++waiting_;
            }
            post([this, batch = std::move(batch), done, total]() mutable {
                if (handlers_.BatchRead)
                    handlers_.BatchRead(std::move(batch));
                if (handlers_.Progress)
                    handlers_.Progress(done, total);
                taken();
            });
            waitUntilTaken(1);
            // A share that dropped leaves its mount-point, or nothing: what was read of it stays shown.
            if (at < ofFolder.size() && (!FolderCanBeListed(folder) || folderIdentity(folder) != identity)) {
                qWarning("The reports folder %s went away while it was read", qUtf8Printable(folder));
                post([this, text = QString::fromUtf8("Папка «%1» стала недоступна во время чтения: показано "
                                                     "прочитанное до того (%2 из %3 файлов)")
                                       .arg(QDir::toNativeSeparators(folder))
                                       .arg(at)
                                       .arg(ofFolder.size())] {
                    if (handlers_.Problem)
                        handlers_.Problem(text);
                });
                break;
            }
        }
        cache.Save();
    }
    post([this, cancelled = cancelled_.load()] {
        if (handlers_.Finished)
            handlers_.Finished(cancelled);
    });
}

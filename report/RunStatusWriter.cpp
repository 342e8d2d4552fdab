#include "report/RunStatusWriter.h"

#include <cerrno>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "report/ReportsFolder.h"
#include "system/AtomicFile.h"

namespace {

// How long the program's end waits for the last removal before it leaves it to the worker.
constexpr std::chrono::seconds LongestWaitAtTheEnd{3};

bool inGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    if (count > 0 && ::getgroups(count, groups.data()) == count)
        return std::find(groups.begin(), groups.end(), group) != groups.end();
    return false;
}

// The status folder takes the reports folder's own permissions: in a drop box (3733 with the teacher's
// group) it is a drop box too, wherever the first learner's program made it. A program outside the folder's
// group cannot keep the group-inheriting bit on a folder it makes (the system drops it), and the teacher
// could then read no status: such a drop box needs "Идет" made by the technician beforehand.
void makeStatusFolder(const QString& reportsFolder, const QString& statusFolder)
{
    const QByteArray path = QFile::encodeName(statusFolder);
    struct stat status = {};
    if (::stat(path.constData(), &status) == 0)
        return;
    struct stat parent = {};
    if (::stat(QFile::encodeName(reportsFolder).constData(), &parent) != 0)
        throw std::runtime_error(
            QString::fromUtf8("Нет папки «%1»").arg(QDir::toNativeSeparators(reportsFolder)).toStdString());
    const mode_t mode = parent.st_mode & 07777;
    if ((mode & S_ISGID) && !inGroup(parent.st_gid))
        throw std::runtime_error(
            QString::fromUtf8("Папки «%1» нет, а создать ее так, чтобы преподаватель читал ее "
                              "файлы, может только техник (install -d -m %2 с группой "
                              "преподавателя, как сама папка отчетов)")
                .arg(QDir::toNativeSeparators(statusFolder))
                .arg(mode, 4, 8, QLatin1Char('0'))
                .toStdString());
    if (::mkdir(path.constData(), mode) != 0 && errno != EEXIST)
        throw std::runtime_error(
            QString::fromUtf8("Не удалось создать папку «%1»: %2")
                .arg(QDir::toNativeSeparators(statusFolder), QString::fromLocal8Bit(std::strerror(errno)))
                .toStdString());
    // The umask has taken its part of the mode; the sticky and group bits are the folder's own.
    ::chmod(path.constData(), mode);
}

} // namespace

struct TRunStatusWriter::TShared
{
    QString ReportsFolder;
    std::chrono::milliseconds Heartbeat;
    TClock Now;

    std::mutex Mutex;
    std::condition_variable Changed;
    // What the worker is to do next; handed over by the window, taken by the worker.
    std::optional<TRunStatus> Pending;
    bool RemovalPending = false;
    bool Stopping = false;
    bool Busy = false;
    // The run whose file stands, as the worker last wrote it.
    std::optional<TRunStatus> Current;
    QString CurrentPath;
    QString PostedPath;
    bool Failing = false;

    void work();
    void write(TRunStatus status, QString& path);
    void remove(const QString& path);
    void logOutcome(const char* what, const QString& failure);
};

void TRunStatusWriter::TShared::logOutcome(const char* what, const QString& failure)
{
    if (!failure.isEmpty() && !Failing)
        qWarning("The run's status could not be %s (the run goes on; logged once until it works again): %s",
                 what, qUtf8Printable(failure));
    else if (failure.isEmpty() && Failing)
        qInfo("The run's status is %s again", what);
    Failing = !failure.isEmpty();
}

void TRunStatusWriter::TShared::write(TRunStatus status, QString& path)
{
    QString failure;
    try {
        // A share that dropped leaves its bare mount-point behind: the status goes nowhere rather than there.
        PrepareReportsFolder(ReportsFolder);
        const QString folder = RunStatusFolder(ReportsFolder);
        makeStatusFolder(ReportsFolder, folder);
        path = QDir(folder).filePath(RunStatusFileName(ThisProgramsMark(), status.RunId));
        status.Written = Now();
        WriteFileReplacing(path, RunStatusToJson(status));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    logOutcome("written", failure);
}

void TRunStatusWriter::TShared::remove(const QString& path)
{
    if (path.isEmpty())
        return;
    QString failure;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        failure = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    logOutcome("removed", failure);
}

void TRunStatusWriter::TShared::work()
{
    std::unique_lock lock(Mutex);
    for (;;) {
        const bool woken = Changed.wait_for(
            lock, Heartbeat, [this] { return Stopping || Pending.has_value() || RemovalPending; });
        if (!woken && !Current)
            continue;
        if (Stopping && !Pending && !RemovalPending)
            return;
        // The heartbeat writes the run as it stood last; what was handed over since comes first.
        std::optional<TRunStatus> status = std::exchange(Pending, std::nullopt);
        const bool removal = std::exchange(RemovalPending, false);
        if (!status && !removal)
            status = Current;
        QString previousPath = CurrentPath;
        Busy = true;
        lock.unlock();
        QString path;
        if (status) {
            // A new run's file replaces the file of the run before it, which has no report yet if it
            // still stands.
            write(*status, path);
            if (!previousPath.isEmpty() && previousPath != path)
                remove(previousPath);
        } else {
            remove(previousPath);
        }
        lock.lock();
        Busy = false;
        if (status) {
            // A removal handed over meanwhile is done at the next turn, with this path.
            Current = status;
            CurrentPath = path;
        } else {
            Current.reset();
            CurrentPath.clear();
        }
        Changed.notify_all();
    }
}

TRunStatusWriter::TRunStatusWriter(const QString& reportsFolder, std::chrono::milliseconds heartbeat,
                                   TClock now)
    : shared_(std::make_shared<TShared>())
{
    shared_->ReportsFolder = reportsFolder;
    shared_->Heartbeat = heartbeat;
    shared_->Now = std::move(now);
    // The worker keeps what it works on alive; it is never joined, so that a hung share never hangs the
    // program's end (the destructor waits a bounded moment only).
    std::thread([shared = shared_] { shared->work(); }).detach();
}

TRunStatusWriter::~TRunStatusWriter()
{
    std::unique_lock lock(shared_->Mutex);
    shared_->Stopping = true;
    shared_->Changed.notify_all();
    if (!shared_->Changed.wait_for(lock, LongestWaitAtTheEnd, [this] {
            return !shared_->Busy && !shared_->Pending && !shared_->RemovalPending;
        }))
        qWarning("The run's status file is left to be finished in the background: the share does not answer");
}

void TRunStatusWriter::Post(const TRunStatus& status)
{
    {
        const std::lock_guard lock(shared_->Mutex);
        shared_->Pending = status;
        shared_->RemovalPending = false;
        shared_->PostedPath = RunStatusFileName(ThisProgramsMark(), status.RunId);
    }
    shared_->Changed.notify_all();
}

void TRunStatusWriter::Remove()
{
    {
        const std::lock_guard lock(shared_->Mutex);
        // A status not yet written needs no file at all; one written goes.
        shared_->Pending.reset();
        shared_->RemovalPending = true;
    }
    shared_->Changed.notify_all();
}

void TRunStatusWriter::WaitUntilIdle()
{
    std::unique_lock lock(shared_->Mutex);
    shared_->Changed.wait(lock,
                          [this] { return !shared_->Busy && !shared_->Pending && !shared_->RemovalPending; });
}

QString TRunStatusWriter::Path() const
{
    const std::lock_guard lock(shared_->Mutex);
    return shared_->PostedPath.isEmpty()
               ? QString()
               : QDir(RunStatusFolder(shared_->ReportsFolder)).filePath(shared_->PostedPath);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/RunStatusWriter.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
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
    TClock Now;

    // Only the writer's thread reads and changes these: the run whose file stands, as it was last written.
    std::optional<TRunStatus> Current;
    QString CurrentPath;
    bool Failing = false;

    mutable std::mutex Mutex;
    QString PostedPath;

    void post(const TRunStatus& status);
    void removeCurrent();
    void heartbeat();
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
    // The run's file, whether or not it can be written now: a share that dropped under it still holds it.
    path = RunStatusPath(ReportsFolder, status.RunId);
    try {
        if (path.isEmpty())
            throw std::runtime_error("the run has no id its status can be named by");
        // A share that dropped leaves its bare mount-point behind: the status goes nowhere rather than there.
        PrepareReportsFolder(ReportsFolder);
        makeStatusFolder(ReportsFolder, RunStatusFolder(ReportsFolder));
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
    logOutcome("removed", RemoveRunStatusFile(path));
}

void TRunStatusWriter::TShared::post(const TRunStatus& status)
{
    QString path;
    write(status, path);
    // A new run's file replaces the file of the run before it, which has no report yet if it still stands.
    if (!CurrentPath.isEmpty() && CurrentPath != path)
        remove(CurrentPath);
    Current = status;
    CurrentPath = path;
}

void TRunStatusWriter::TShared::removeCurrent()
{
    remove(CurrentPath);
    Current.reset();
    CurrentPath.clear();
}

void TRunStatusWriter::TShared::heartbeat()
{
    // The heartbeat writes the run as it stood last.
    if (Current)
        post(*Current);
}

namespace {

// Of a status and its removal handed over, only the newest need be done.
const QString StatusKey = QStringLiteral("status");

} // namespace

TRunStatusWriter::TRunStatusWriter(const QString& reportsFolder, std::chrono::milliseconds heartbeat,
                                   TClock now)
    : shared_(std::make_shared<TShared>()),
      writer_(std::make_unique<TWriterThread>("The run's status file", LongestWaitAtTheEnd))
{
    shared_->ReportsFolder = reportsFolder;
    shared_->Now = std::move(now);
    writer_->SetIdleWork(heartbeat, [shared = shared_] { shared->heartbeat(); });
}

// The writer waits a bounded moment for the last removal, then leaves it to its thread.
TRunStatusWriter::~TRunStatusWriter() = default;

void TRunStatusWriter::Post(const TRunStatus& status)
{
    {
        const std::lock_guard lock(shared_->Mutex);
        shared_->PostedPath = RunStatusFileName(status.RunId);
    }
    writer_->Post([shared = shared_, status] { shared->post(status); }, StatusKey);
}

void TRunStatusWriter::Remove()
{
    // A status not yet written needs no file at all; one written goes.
    writer_->Post([shared = shared_] { shared->removeCurrent(); }, StatusKey);
}

void TRunStatusWriter::WaitUntilIdle()
{
    writer_->WaitUntilIdle();
}

QString TRunStatusWriter::Path() const
{
    const std::lock_guard lock(shared_->Mutex);
    return shared_->PostedPath.isEmpty()
               ? QString()
               : QDir(RunStatusFolder(shared_->ReportsFolder)).filePath(shared_->PostedPath);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportsFolder.h"

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/vfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "report/ClassTable.h"
#include "report/ClassTableCache.h"
#include "system/PrivateDirectory.h"

// Settles where reports go, guards that folder against being swapped for another one, and delivers
// a finished report into it. The folder comes from the command line, then the settings, then the
// default. The identity of a folder seen once is kept in a map shared between threads, and
// PrepareReportsFolder compares against it before and after making the folder. DeliverReport
// relies on that check, turns to the fallback folder when it or the writing fails, and then has
// the class table rebuilt. RememberReportsFolder has to run while the right folder is in place,
// since a path not yet remembered is accepted as it is found.
QString DefaultReportsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QString::fromUtf8("/Тестирование");
}

QString ChosenReportsFolder(const QString& fromCommandLine)
{
    // A relative path given here starts from the current directory, while one in the settings
    // starts from the home.
    if (!fromCommandLine.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(fromCommandLine));
    const QString configured = ConfiguredFolder(QStringLiteral("reports"));
    return configured.isEmpty() ? DefaultReportsFolder() : configured;
}

QString ConfiguredFolder(const QString& key)
{
    const QSettings settings(QStringLiteral("testirovanie"), QStringLiteral("testirovanie"));
    const QString configured = settings.value(key).toString();
    if (configured.isEmpty())
        return {};
    return QDir::cleanPath(QDir::home().absoluteFilePath(QDir::fromNativeSeparators(
        configured.startsWith(QStringLiteral("~/")) ? configured.mid(2) : configured)));
}

namespace {

struct TFolderIdentity
{
    dev_t Device = 0;
    ino_t Inode = 0;
    decltype(statfs::f_type) FileSystemType = 0;
};

// Symbolic links are followed, so a link is judged by the folder it leads to. Nothing is returned
// alike for a missing path, a path that is not a directory and a failed query.
std::optional<TFolderIdentity> folderIdentityOf(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat status = {};
    struct statfs fileSystem = {};
    if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        ::statfs(path.constData(), &fileSystem) != 0)
        return std::nullopt;
    return TFolderIdentity{status.st_dev, status.st_ino, fileSystem.f_type};
}

// The folders as the program first found them; the worker delivers the outbox on a thread of its own.
std::mutex rememberedLock;
std::map<QString, TFolderIdentity>& remembered()
{
    static std::map<QString, TFolderIdentity> folders;
    return folders;
}

// "/srv/reports/" and "/srv/reports" share one key; symbolic links are not resolved.
QString keyOf(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

// Throws when a folder remembered is gone or another one stands in its place; remembers one not seen yet.
void checkIdentity(const QString& folder)
{
    // Queried before the lock is taken, so a slow network share does not hold up another thread at
    // the map.
    const std::optional<TFolderIdentity> now = folderIdentityOf(folder);
    const std::lock_guard<std::mutex> hold(rememberedLock);
    const auto known = remembered().find(keyOf(folder));
    if (known == remembered().end()) {
        // A folder still missing is not remembered, which leaves PrepareReportsFolder free to make
        // it.
        if (now)
            remembered().emplace(keyOf(folder), *now);
        return;
    }
    if (!now)
        throw TFailure(ErrorOf(TErrorKind::FolderGone, folder));
    TFolderIdentity& then = known->second;
    // With device 50, inode 2 remembered, device 61 with inode 2 passes on the same file system
    // type and throws on another; inode 7 throws on either device.
    if (now->Inode != then.Inode ||
        (now->Device != then.Device && now->FileSystemType != then.FileSystemType))
        throw TFailure(ErrorOf(TErrorKind::FolderReplaced, folder));
    then.Device = now->Device;
}

} // namespace

void RememberReportsFolder(const QString& folder)
{
    if (!folder.isEmpty())
        checkIdentity(folder);
}

void PrepareReportsFolder(const QString& folder)
{
    // Must come before mkpath: a remembered folder that is gone throws here instead of being made
    // anew, empty.
    checkIdentity(folder);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        throw TFailure(ErrorOf(TErrorKind::NotAFolder, folder));
    if (!info.exists() && !QDir().mkpath(folder))
        throw TFailure(ErrorOf(TErrorKind::FolderNotMade, folder));
    // Remembers the folder just made.
    checkIdentity(folder);
}

TReportsPlace ReportsPlace(const QString& chosenFolder, const QString& programDirectory)
{
    if (chosenFolder.isEmpty())
        return {programDirectory, programDirectory};
    try {
        return {chosenFolder, PreparePrivateDirectory()};
    } catch (const std::runtime_error& failure) {
        qWarning("Reports the reports folder cannot take have nowhere else to go: %s", failure.what());
        return {chosenFolder, {}};
    }
}

TDeliveredReport DeliverReport(const QString& folder, const QString& fallbackFolder,
                               const QString& learnerName, const QString& reportText,
                               const TRunRecord& record, const TRegionalSettings& regionalSettings,
                               TClassTableRebuilder* worker)
{
    TDeliveredReport delivered;
    const bool ownFolder = !fallbackFolder.isEmpty() && QDir(folder) == QDir(fallbackFolder);
    try {
        // The private directory is made at start-up; one that has gone since is a failure, not a folder
        // to make again.
        if (!ownFolder)
            PrepareReportsFolder(folder);
        delivered.Written = WriteReportAndRecord(folder, learnerName, reportText, record);
    } catch (const std::runtime_error& failure) {
        // Without a different folder to try, the failure goes to the caller.
        if (ownFolder || fallbackFolder.isEmpty())
            throw;
        delivered.FallbackReason = ErrorOfException(failure);
        qWarning("The report goes to %s: %s", qUtf8Printable(fallbackFolder), failure.what());
        delivered.Written = WriteReportAndRecord(fallbackFolder, learnerName, reportText, record);
    }
    // Taken from the path written, so after a fallback the table rebuilt is the fallback folder's.
    const QString writtenTo = QFileInfo(delivered.Written.ReportPath).absolutePath();
    // With a worker the rebuild comes later, so ClassTableFailure stays empty here whatever
    // becomes of it.
    if (worker) {
        worker->Request(writtenTo);
        // The folder has just taken a report: it may take those that wait as well.
        if (!delivered.FallbackReason && !ownFolder)
            worker->RequestDelivery(fallbackFolder, writtenTo);
        return delivered;
    }
    // The report is already written, so a failure from here on is noted in the result, not thrown.
    try {
        TClassTableCache cache(ClassTableCacheFile(writtenTo), writtenTo);
        RebuildClassTable(writtenTo, regionalSettings, {}, &cache);
    } catch (const std::runtime_error& failure) {
        delivered.ClassTableFailure = ErrorOfException(failure);
        qWarning("The class table was not rebuilt: %s", failure.what());
    }
    return delivered;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/PrivateDirectory.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

#include "system/OwnerMark.h"

namespace {

// Makes the program's owner-only directories and clears away those left by programs that are gone.
// The cache and state directories have fixed paths and pass through makePrivate on every call,
// while each program directory gets a fresh random name and an owner file. programDirectoryPlace
// gives the making and the sweeping of program directories the same place and name prefix, so the
// sweep finds what was made. The owner file links the two: PrepareProgramDirectory writes it and
// RemoveAbandonedProgramDirectories judges by it. Failures to prepare a directory are thrown,
// failures to remove one are only logged.
[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw std::runtime_error(
        QString::fromUtf8("Не удалось подготовить папку программы %1: %2").arg(path, reason).toStdString());
}

// Reads errno, so it has to be called before anything else that may change errno after the failed
// system call.
QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

namespace {

const QString OwnerFile = QStringLiteral("testirovanie-owner");

// An owner-only directory of this user at `path`, made when missing (its parents too).
void makePrivate(const QString& path)
{
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent))
        fail(path, QString::fromUtf8("не удалось создать ") + parent);
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is no failure: a directory from an earlier start goes on to the same checks as a new
    // one.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        fail(path, systemReason());
    struct stat status = {};
    // lstat looks at the path itself, so a symbolic link shows as a link and is refused by the
    // directory test below.
    if (::lstat(native.constData(), &status) != 0)
        fail(path, systemReason());
    // Reports and pages hold learners' names and answers: a link elsewhere or someone else's folder is
    // not ours.
    if (!S_ISDIR(status.st_mode))
        fail(path, QString::fromUtf8("это не папка"));
    if (status.st_uid != ::getuid())
        fail(path, QString::fromUtf8("папка принадлежит другому пользователю"));
    // The mask takes in the set-id and sticky bits too: 0755 and 02700 both differ from 0700 and
    // are reset. It also mends a new directory whose rights the umask cut down.
    if ((status.st_mode & 07777) != S_IRWXU && ::chmod(native.constData(), S_IRWXU) != 0)
        fail(path, systemReason());
}

// Where program directories are made: the runtime directory's folder of the program, or the system's
// temporary directory itself.
struct TProgramDirectoryPlace
{
    QString parent;
    // Longer in the temporary directory, which other programs use as well: the sweep matches names
    // by this prefix alone.
    QString prefix;
    bool ownParent; // the program's own folder, made private here, rather than a shared one
};

TProgramDirectoryPlace programDirectoryPlace()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // A variable that is set but names no existing directory counts as unset.
    if (!runtime.isEmpty() && QFileInfo(QFile::decodeName(runtime)).isDir())
        return {QDir::cleanPath(QFile::decodeName(runtime)) + "/testirovanie", QStringLiteral("run-"), true};
    return {QDir::cleanPath(QDir::tempPath()), QStringLiteral("testirovanie-run-"), false};
}

} // namespace

QString PreparePrivateDirectory()
{
    const QString cacheHome = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cacheHome.isEmpty())
        fail(QStringLiteral("~/.cache/testirovanie"), QString::fromUtf8("не найдена домашняя папка"));
    const QString path = QDir::cleanPath(cacheHome) + "/testirovanie";
    makePrivate(path);
    return path + "/";
}

QString PrepareProgramDirectory()
{
    const TProgramDirectoryPlace place = programDirectoryPlace();
    if (place.ownParent)
        makePrivate(place.parent);
    // mkdtemp writes the chosen letters over the six X's in this very buffer, so it must be
    // writable, and the path is read back from it afterwards.
    QByteArray pattern = QFile::encodeName(place.parent + "/" + place.prefix + "XXXXXX");
    // mkdtemp makes the directory owner-only, under a name no other program holds.
    if (!::mkdtemp(pattern.data()))
        fail(QFile::decodeName(pattern), systemReason());
    const QString path = QFile::decodeName(pattern);
    QFile owner(path + "/" + OwnerFile);
    // The flush brings out a write error, such as a full disk, while it can still be reported;
    // closing in the destructor would lose it.
    if (!owner.open(QIODevice::WriteOnly) || owner.write(OwnerMarkText(ThisProgramsMark())) < 0 ||
        !owner.flush())
        fail(path, owner.errorString());
    return path + "/";
}

void RemoveProgramDirectory(const QString& directory)
{
    // An empty path means the current directory to QDir, which would then be removed with all it
    // holds.
    if (directory.isEmpty())
        return;
    if (!QDir(directory).removeRecursively())
        qWarning("The program's directory %s could not be removed", qUtf8Printable(directory));
}

int RemoveAbandonedProgramDirectories()
{
    const TProgramDirectoryPlace place = programDirectoryPlace();
    int removed = 0;
    const QFileInfoList directories =
        QDir(place.parent)
            .entryInfoList({place.prefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& directory : directories) {
        // Tested before the owner file is opened, so that links and other users' directories are
        // passed over unread.
        if (directory.isSymLink() || directory.ownerId() != ::getuid())
            continue;
        QFile owner(directory.absoluteFilePath() + "/" + OwnerFile);
        // A mark decides by its owner's state, and another boot counts as gone. Without one, age
        // decides: last modified 601 seconds ago is abandoned, 600 seconds ago or in the future is
        // kept.
        const std::optional<TOwnerMark> mark =
            owner.open(QIODevice::ReadOnly) ? ParseOwnerMark(owner.readAll()) : std::nullopt;
        // A directory without a whole mark may be one that another program is making right now.
        const bool abandoned = mark ? IsGoneFromThisComputer(OwnerStateOf(*mark))
                                    : directory.lastModified().secsTo(QDateTime::currentDateTime()) > 600;
        if (!abandoned)
            continue;
        if (QDir(directory.absoluteFilePath()).removeRecursively())
            ++removed;
        else
            qWarning("The abandoned program directory %s could not be removed",
                     qUtf8Printable(directory.absoluteFilePath()));
    }
    return removed;
}

QString StateDirectoryPath()
{
    QString stateHome = QFile::decodeName(qgetenv("XDG_STATE_HOME"));
    // A relative XDG_STATE_HOME is ignored like an empty one, so the result never depends on the
    // working directory.
    if (stateHome.isEmpty() || !QDir::isAbsolutePath(stateHome)) {
        if (QDir::homePath().isEmpty())
            return {};
        stateHome = QDir::homePath() + "/.local/state";
    }
    return QDir::cleanPath(stateHome) + "/testirovanie/";
}

QString PrepareStateDirectory()
{
    QString path = StateDirectoryPath();
    if (path.isEmpty())
        fail(QStringLiteral("~/.local/state/testirovanie"), QString::fromUtf8("не найдена домашняя папка"));
    // The final slash has to go: with it, makePrivate would take the directory for its own parent
    // and let mkpath create it.
    makePrivate(QDir::cleanPath(path));
    return path;
}

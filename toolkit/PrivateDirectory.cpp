/*
 * Prepares the folder in steps, each of which either succeeds or throws through fail(). The folder
 * is created first and inspected afterwards, so that a new one and one already there pass the same
 * checks.
 */
#include "toolkit/PrivateDirectory.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

[[noreturn]] void fail(const QString& path, const QString& reason)
{
    throw std::runtime_error(
        QString::fromUtf8("Не удалось подготовить папку программы %1: %2").arg(path, reason).toStdString());
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

QString PreparePrivateDirectory()
{
    const QString cacheHome = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cacheHome.isEmpty())
        fail(QStringLiteral("~/.cache/testirovanie"), QString::fromUtf8("не найдена домашняя папка"));
    const QString path = QDir::cleanPath(cacheHome) + "/testirovanie";
    if (!QDir().mkpath(cacheHome))
        fail(path, QString::fromUtf8("не удалось создать ") + cacheHome);

    const QByteArray native = QFile::encodeName(path);
    // EEXIST is let through: the checks below decide about whatever stands at this path.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        fail(path, systemReason());
    struct stat status = {};
    // lstat describes a link itself, so even a link to a directory fails S_ISDIR.
    if (::lstat(native.constData(), &status) != 0)
        fail(path, systemReason());
    // Reports hold learners' names and answers: a link elsewhere or someone else's folder is not ours.
    if (!S_ISDIR(status.st_mode))
        fail(path, QString::fromUtf8("это не папка"));
    if (status.st_uid != ::getuid())
        fail(path, QString::fromUtf8("папка принадлежит другому пользователю"));
    // The mask takes in the set-id and sticky bits: 0755 and 01700 are both reset to 0700.
    if ((status.st_mode & 07777) != S_IRWXU && ::chmod(native.constData(), S_IRWXU) != 0)
        fail(path, systemReason());
    return path + "/";
}

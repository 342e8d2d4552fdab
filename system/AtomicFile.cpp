// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <mutex>
#include <optional>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include "system/OwnerMark.h"

namespace {

[[noreturn]] void failWrite(const QString& path, const QString& reason)
{
    throw std::runtime_error(QString::fromUtf8("Не удалось записать файл «%1»: %2")
                                 .arg(QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}

QString systemReason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

const QString SideFilePrefix = QStringLiteral(".testirovanie-");
const QString SideFileEnding = QStringLiteral(".tmp");

// ".testirovanie-HOST-BOOT-PID-TICKS-RANDOM.tmp": a later writer tells from the name alone whether its
// writer is gone.
QString sideFileName()
{
    return SideFilePrefix + OwnerMarkInFileName(ThisProgramsMark()) +
           QStringLiteral("-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')) +
           SideFileEnding;
}

// The writer of a side file by its name; none for a name of another form (an older program's) or of
// another computer.
std::optional<TOwnerMark> writerOf(const QString& name)
{
    if (!name.startsWith(SideFilePrefix) || !name.endsWith(SideFileEnding))
        return std::nullopt;
    const QString middle =
        name.mid(SideFilePrefix.size(), name.size() - SideFilePrefix.size() - SideFileEnding.size());
    const qsizetype randomStart = middle.lastIndexOf(u'-');
    if (randomStart < 0)
        return std::nullopt;
    return ThisComputersMarkInFileName(middle.first(randomStart));
}

// The folders whose abandoned side files this program has looked for already.
std::mutex cleanedLock;
std::set<QString>& cleanedFolders()
{
    static std::set<QString> folders;
    return folders;
}

void removeAbandonedSideFilesOnce(const QString& directory)
{
    {
        const std::lock_guard<std::mutex> hold(cleanedLock);
        if (!cleanedFolders().insert(QDir::cleanPath(QDir(directory).absolutePath())).second)
            return;
    }
    RemoveAbandonedSideFiles(directory);
}

bool existsOrIsLink(const QByteArray& path)
{
    struct stat status = {};
    return ::lstat(path.constData(), &status) == 0;
}

// Writes all of `content` to `descriptor` and flushes it to disk; errno tells why not.
bool writeWholeAndFlush(int descriptor, const QByteArray& content)
{
    for (qsizetype written = 0; written < content.size();) {
        const ssize_t count = ::write(descriptor, content.constData() + written, content.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        written += count;
    }
    // Reports must survive a crash or a power cut whole, not as an empty file under their name.
    return ::fsync(descriptor) == 0;
}

// A link refused for this reason says the file system has no hard links (vfat, some shares), not that the
// name is taken or the disk is full.
bool hasNoHardLinks(int linkError)
{
    return linkError == EPERM || linkError == EOPNOTSUPP || linkError == ENOSYS;
}

// A file beside the target that holds the whole content before it takes the target's name, and is removed
// when it never does.
class TSideFile
{
public:
    TSideFile(const QString& target, const TFileCalls& calls) : target_(target), calls_(calls)
    {
        const QString directory = QFileInfo(target).absolutePath();
        removeAbandonedSideFilesOnce(directory);
        for (int attempt = 0; descriptor_ < 0; ++attempt) {
            path_ = directory + u'/' + sideFileName();
            descriptor_ = calls_.Open(QFile::encodeName(path_).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
            if (descriptor_ < 0 && (errno != EEXIST || attempt == 100))
                failWrite(target_, systemReason(errno));
        }
    }

    void fill(const QByteArray& content)
    {
        content_ = content;
        const bool whole = writeWholeAndFlush(descriptor_, content);
        const int error = errno;
        const int closed = ::close(descriptor_);
        descriptor_ = -1;
        if (!whole)
            failWrite(target_, systemReason(error));
        if (closed != 0)
            failWrite(target_, systemReason(errno));
    }

    ~TSideFile()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (!sideNameGone_)
            ::unlink(QFile::encodeName(path_).constData());
    }

    TSideFile(const TSideFile&) = delete;
    TSideFile& operator=(const TSideFile&) = delete;

    void replaceTarget()
    {
        if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) != 0)
            failWrite(target_, systemReason(errno));
        sideNameGone_ = true;
        flushDirectory();
    }

    // False when the target exists.
    bool placeUnlessTargetExists()
    {
        const QByteArray from = QFile::encodeName(path_);
        const QByteArray to = QFile::encodeName(target_);
        if (calls_.RenameNoReplace(from.constData(), to.constData()) == 0) {
            sideNameGone_ = true;
            flushDirectory();
            return true;
        }
        const int renameError = errno;
        if (existsOrIsLink(to))
            return false;
        if (renameError != EINVAL && renameError != ENOSYS)
            failWrite(target_, systemReason(renameError));
        // The file system cannot rename without replacing: the whole file takes the name as a second link,
        // which fails when the name is taken.
        if (calls_.Link(from.constData(), to.constData()) == 0) {
            removeSideName();
            flushDirectory();
            return true;
        }
        const int linkError = errno;
        if (existsOrIsLink(to))
            return false;
        if (!hasNoHardLinks(linkError))
            failWrite(target_, systemReason(linkError));
        return createTargetWithContent();
    }

    // Takes the target's name away again after it was placed.
    void unplace()
    {
        if (::unlink(QFile::encodeName(target_).constData()) != 0)
            qWarning("Could not remove %s again: %s", qUtf8Printable(target_), std::strerror(errno));
        flushDirectory();
    }

private:
    // No hard links either: the name is created, exclusively, and the content written and flushed there;
    // the target counts as placed only then. A failure takes the name away again.
    bool createTargetWithContent()
    {
        const QByteArray to = QFile::encodeName(target_);
        const int claim = calls_.Open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
        if (claim < 0) {
            const int claimError = errno;
            if (existsOrIsLink(to))
                return false;
            failWrite(target_, systemReason(claimError));
        }
        const bool whole = writeWholeAndFlush(claim, content_);
        const int writeError = errno;
        const int closed = ::close(claim);
        const int closeError = errno;
        if (!whole || closed != 0) {
            ::unlink(to.constData());
            failWrite(target_, systemReason(!whole ? writeError : closeError));
        }
        removeSideName();
        flushDirectory();
        return true;
    }

    // The target holds the content under a name of its own now.
    void removeSideName()
    {
        sideNameGone_ = true;
        if (::unlink(QFile::encodeName(path_).constData()) != 0 && errno != ENOENT)
            qWarning("The temporary file %s could not be removed: %s", qUtf8Printable(path_),
                     std::strerror(errno));
    }

    // The new name is on disk only once its directory is; a file system that cannot flush a directory
    // (some network shares) has nothing more to offer.
    void flushDirectory()
    {
        const int directory = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory < 0)
            return;
        if (::fsync(directory) != 0 && errno != EINVAL && errno != EROFS)
            qWarning("Could not flush the directory of %s: %s", qUtf8Printable(target_),
                     std::strerror(errno));
        ::close(directory);
    }

    QString target_;
    const TFileCalls& calls_;
    QString path_;
    QByteArray content_;
    int descriptor_ = -1;
    bool sideNameGone_ = false;
};

} // namespace

const TFileCalls& SystemFileCalls()
{
    static const TFileCalls calls{
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](const char* from, const char* to) {
            return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        },
        [](const char* from, const char* to) { return ::link(from, to); }};
    return calls;
}

void WriteFileReplacing(const QString& path, const QByteArray& content)
{
    TSideFile file(path, SystemFileCalls());
    file.fill(content);
    file.replaceTarget();
}

bool WriteFilesReplacing(const std::vector<TNewFile>& files, const std::function<bool()>& beforeReplacing)
{
    std::vector<std::unique_ptr<TSideFile>> sideFiles;
    for (const TNewFile& file : files) {
        sideFiles.push_back(std::make_unique<TSideFile>(file.Path, SystemFileCalls()));
        sideFiles.back()->fill(file.Content);
    }
    if (!beforeReplacing())
        return false;
    for (const std::unique_ptr<TSideFile>& file : sideFiles)
        file->replaceTarget();
    return true;
}

bool WriteNewFile(const QString& path, const QByteArray& content, const TFileCalls& calls)
{
    if (existsOrIsLink(QFile::encodeName(path)))
        return false;
    TSideFile file(path, calls);
    file.fill(content);
    return file.placeUnlessTargetExists();
}

bool WriteNewFilesTogether(const TNewFile& first, const TNewFile& second, const TFileCalls& calls)
{
    if (existsOrIsLink(QFile::encodeName(first.Path)) || existsOrIsLink(QFile::encodeName(second.Path)))
        return false;
    TSideFile firstFile(first.Path, calls);
    TSideFile secondFile(second.Path, calls);
    firstFile.fill(first.Content);
    secondFile.fill(second.Content);
    if (!firstFile.placeUnlessTargetExists())
        return false;
    try {
        if (secondFile.placeUnlessTargetExists())
            return true;
    } catch (...) {
        firstFile.unplace();
        throw;
    }
    firstFile.unplace();
    return false;
}

int RemoveAbandonedSideFiles(const QString& directory)
{
    int removed = 0;
    if (ThisBoot().isEmpty())
        return removed;
    // A folder that cannot be listed (one learners may only drop files into) keeps what it holds.
    const QStringList names =
        QDir(directory).entryList({SideFilePrefix + ThisBootInFileName() + "*" + SideFileEnding},
                                  QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const std::optional<TOwnerMark> writer = writerOf(name);
        if (!writer || OwnerStateOf(*writer) != TOwnerState::Gone)
            continue;
        const QString path = QDir(directory).filePath(name);
        if (::unlink(QFile::encodeName(path).constData()) == 0)
            ++removed;
        else if (errno != ENOENT)
            qWarning("The temporary file %s of a writer that is gone could not be removed: %s",
                     qUtf8Printable(path), std::strerror(errno));
    }
    return removed;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/FolderFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace {

// Reads a whole regular file within a size bound and tells whether it held still meanwhile.
// ReadFolderFile opens the name once, then checks and reads through that one descriptor, so type,
// size, content and owner belong to the same file even if the name is replaced. A refusal gives no
// content and leaves its reason in the caller's struct, which FolderFileFailureText puts into
// words. StampOfFolderFile takes a comparable stamp by path, without opening the file.
class TDescriptor
{
public:
    explicit TDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~TDescriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    // A copy would close the same descriptor a second time.
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;

    int get() const { return descriptor_; }

private:
    int descriptor_;
};

// Returns the empty result itself, so that a caller records the reason and leaves in one
// statement; `failure` may be null.
std::optional<QByteArray> refuse(TFolderFileFailure* failure, TFolderFileRefusal refusal, int error = 0)
{
    if (failure)
        *failure = TFolderFileFailure{refusal, error};
    return std::nullopt;
}

TFolderFileStamp stampOf(const struct stat& status)
{
    constexpr qint64 NsPerSecond = 1000000000;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    return {status.st_size, status.st_mtim.tv_sec * NsPerSecond + status.st_mtim.tv_nsec,
            status.st_ctim.tv_sec * NsPerSecond + status.st_ctim.tv_nsec, status.st_uid};
}

} // namespace

std::optional<QByteArray> ReadFolderFile(const QString& path, qint64 mostBytes, TFolderFileFailure* failure,
                                         TFolderFileFacts* facts)
{
    // O_NONBLOCK: opening a pipe for reading waits for a writer, and so would the reading; a regular file
    // ignores the flag.
    const TDescriptor file(::open(QFile::encodeName(path).constData(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link.
        if (error == ELOOP)
            return refuse(failure, TFolderFileRefusal::Link);
        if (error == ENOENT)
            return refuse(failure, TFolderFileRefusal::Missing, error);
        return refuse(failure, TFolderFileRefusal::Unreadable, error);
    }
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0)
        return refuse(failure, TFolderFileRefusal::Unreadable, errno);
    if (!S_ISREG(status.st_mode))
        return refuse(failure, TFolderFileRefusal::NotRegularFile);
    if (status.st_size > mostBytes)
        return refuse(failure, TFolderFileRefusal::TooLarge);
    // The file may grow while it is read: one byte beyond the bound says so, without reading on.
    QByteArray content(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    qsizetype read = 0;
    for (;;) {
        if (read == content.size()) {
            if (read > mostBytes)
                return refuse(failure, TFolderFileRefusal::TooLarge);
            // Doubling stops at the bound plus one. With a bound of 15, a file of 10 bytes starts
            // with a buffer of 11; if it grows, the buffer becomes 16, and a 16th byte means
            // TooLarge.
            content.resize(std::min<qsizetype>(content.size() * 2, static_cast<qsizetype>(mostBytes) + 1));
        }
        const ssize_t got =
            ::read(file.get(), content.data() + read, static_cast<size_t>(content.size() - read));
        // A signal interrupted the read before it gave anything, so it is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return refuse(failure, TFolderFileRefusal::Unreadable, errno);
        if (got == 0)
            break;
        read += got;
    }
    if (read > mostBytes)
        return refuse(failure, TFolderFileRefusal::TooLarge);
    content.truncate(read);
    if (facts) {
        facts->OwnerUid = status.st_uid;
        struct stat after = {};
        // Both checks are needed: the byte count shows that the content matches the first size,
        // the second fstat that no write changed the stamp during the reading.
        const bool steady =
            read == status.st_size && ::fstat(file.get(), &after) == 0 && stampOf(after) == stampOf(status);
        facts->SteadyStamp = steady ? std::optional(stampOf(status)) : std::nullopt;
    }
    return content;
}

std::optional<TFolderFileStamp> StampOfFolderFile(const QString& path)
{
    // lstat describes a link itself, so a link fails the S_ISREG test.
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return stampOf(status);
}

QString FolderFileFailureText(const TFolderFileFailure& failure, qint64 mostBytes)
{
    switch (failure.Refusal) {
    case TFolderFileRefusal::Missing:
        return QStringLiteral("no such file");
    case TFolderFileRefusal::Link:
        return QStringLiteral("a symbolic link, not followed");
    case TFolderFileRefusal::NotRegularFile:
        return QStringLiteral("not a regular file (a pipe, a socket, a device or a folder)");
    case TFolderFileRefusal::TooLarge:
        return QStringLiteral("larger than %1 bytes").arg(mostBytes);
    case TFolderFileRefusal::Unreadable:
        break;
    }
    return QString::fromLocal8Bit(std::strerror(failure.Errno));
}

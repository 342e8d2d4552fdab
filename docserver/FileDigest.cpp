// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/FileDigest.h"

#include <algorithm>

#include <sys/stat.h>

#include <QCryptographicHash>

namespace {

// Longer than the coarsest clock tick of the file systems a test is opened from (FAT keeps two seconds).
constexpr time_t SettledSeconds = 3;

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool TFileDigest::Identity::operator==(const Identity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           sameTime(modified, other.modified) && sameTime(changed, other.changed);
}

QByteArray TFileDigest::of(QFile& file)
{
    struct stat status
    {
    };
    // Without a status nothing can identify the content, so the remembered digest is dropped and
    // this one is not kept either.
    if (::fstat(file.handle(), &status) != 0) {
        last_.reset();
        QCryptographicHash digest(QCryptographicHash::Sha256);
        digest.addData(&file);
        return digest.result();
    }
    const Identity identity{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    if (last_ && last_->identity == identity)
        return last_->digest;
    // The status and the clock are both taken before the reading: a change while the content is
    // read gives the file other times than `identity` holds, and the next call reads it again.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    digest.addData(&file);
    QByteArray result = digest.result();
    const time_t lastChange = std::max(status.st_mtim.tv_sec, status.st_ctim.tv_sec);
    // With the last change at second 100, a reading begun at 103 is not kept (3 is not above 3),
    // one begun at 104 is.
    if (now.tv_sec - lastChange > SettledSeconds)
        last_ = Known{identity, result};
    else
        last_.reset();
    return result;
}

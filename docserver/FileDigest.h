// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <optional>

#include <QByteArray>
#include <QFile>

// The SHA-256 digest of a file's content, read in full only when the file may have changed since it was
// last read. The test document is opened again for every page, and reading all of a large one (tens of
// megabytes with its pictures) took longer than building the page.
//
// The file counts as unchanged while the system gives it the same device, inode, size, and times of its
// last change of content and of its entry. A time is only as fine as the file system's clock tick, so a
// digest read within a few seconds of the file's last change is not trusted again: a write in that same
// tick would not move the times.
class TFileDigest
{
public:
    // The digest of `file`, open for reading and positioned at its start.
    QByteArray of(QFile& file);

private:
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
        bool operator==(const Identity& other) const;
    };
    struct Known
    {
        Identity identity;
        QByteArray digest;
    };
    std::optional<Known> last_;
};

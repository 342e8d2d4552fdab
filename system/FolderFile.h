// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

// Files that other accounts leave in a folder this program reads (the records and status files of a reports
// folder, which every learner may write), read so that nothing left there can hang, crash or slow the
// reader: a symbolic link is never followed (it may point at a pipe, a device or someone else's file), a
// pipe or a socket is never waited on, and a file larger than its kind ever is, however sparse, is refused
// before a byte of it is read.

enum class TFolderFileRefusal
{
    Missing,        // no such file (any more): another program removed or replaced it meanwhile
    Link,           // a symbolic link
    NotRegularFile, // a pipe, a socket, a device or a folder
    TooLarge,       // larger than the bound its reader sets
    Unreadable,     // no access, or the system failed to read it
};

struct TFolderFileFailure
{
    TFolderFileRefusal Refusal = TFolderFileRefusal::Unreadable;
    // The call's errno for Missing and Unreadable.
    int Errno = 0;
};

// What a file's inode says of its last change, to tell whether it was written since it was last read. The
// change time moves on every write and every rename, and no account but root can set it back; a share
// without it (sshfs) gives its modification time, of whole seconds.
struct TFolderFileStamp
{
    qint64 Size = 0;
    qint64 ModifiedNs = 0;
    qint64 ChangedNs = 0;
    uint32_t OwnerUid = 0;

    bool operator==(const TFolderFileStamp&) const = default;
};

// What the descriptor the content was read through says of the file: the very file read, not whatever
// took its name since.
struct TFolderFileFacts
{
    uint32_t OwnerUid = 0;
    // The file's stamp, when it was the same before and after the reading and the content is all of it;
    // nothing for a file that was being written meanwhile.
    std::optional<TFolderFileStamp> SteadyStamp;
};

// The whole content of the regular file `path`, at most `mostBytes` of it; nothing, with why in `failure`
// when given, otherwise. Never blocks on what the file is and never reads more than `mostBytes` + 1 bytes.
std::optional<QByteArray> ReadFolderFile(const QString& path, qint64 mostBytes,
                                         TFolderFileFailure* failure = nullptr,
                                         TFolderFileFacts* facts = nullptr);

// The stamp of the regular file `path`, its name not followed when it is a link; nothing for a link, a pipe,
// a folder or a file that is gone.
std::optional<TFolderFileStamp> StampOfFolderFile(const QString& path);

// For the log: "a symbolic link, not followed", "larger than 65536 bytes", "Permission denied".
QString FolderFileFailureText(const TFolderFileFailure& failure, qint64 mostBytes);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include <sys/types.h>

#include <QByteArray>
#include <QString>

// Files that readers only ever see whole, also on a folder that several computers share: the content goes
// to a temporary file beside the target, is flushed to disk, and only then takes the target's name; the
// directory is flushed too, so that a file said to be written survives a power cut. A failed write leaves
// nothing behind and never harms the file it would replace. Failures throw std::runtime_error with a
// Russian message naming the file.

//
// Every file is created readable and writable by its owner and readable by its group (0640, less what the
// umask takes away): in a reports folder whose group is the teacher's (set-group-ID), the teacher reads
// every learner's file and no learner reads another's.
inline constexpr mode_t NewFileMode = 0640;

// The calls that claim a name, so that a test can make them fail as a network share does. Each returns
// what the system call returns, with errno set on failure.
struct TFileCalls
{
    std::function<int(const char* path, int flags, mode_t mode)> Open;
    // Renames without replacing (renameat2 with RENAME_NOREPLACE).
    std::function<int(const char* from, const char* to)> RenameNoReplace;
    // Gives a file a second name, never replacing one (link).
    std::function<int(const char* from, const char* to)> Link;
};
const TFileCalls& SystemFileCalls();

// Replaces `path` with `content`.
void WriteFileReplacing(const QString& path, const QByteArray& content);

struct TNewFile
{
    QString Path;
    QByteArray Content;
};

// Replaces each of `files` with its content, as WriteFileReplacing does, but all of them written and flushed
// under their temporary names first; then `beforeReplacing` is asked, and only when it says yes do they take
// their names, one right after another in their order. So whatever `beforeReplacing` looks at (a file that
// another computer may have replaced meanwhile) is looked at as late as can be. False, nothing replaced and
// nothing left behind, when it says no.
bool WriteFilesReplacing(const std::vector<TNewFile>& files, const std::function<bool()>& beforeReplacing);

// Never replaces anything: returns false, writing nothing, when `path` already exists. The check and the
// placing of the file are one step, so two writers, on one computer or on two, cannot both win one name.
// A share may answer a lost race with an error other than "exists" (EPERM, EACCES): whatever the error,
// a name that exists afterwards is taken, and only a name still free is a failure.
//
// The name is claimed with the whole file: renamed to it without replacing; where the file system cannot
// do that (sshfs answers EINVAL), linked to it (a hard link of the whole temporary file); where it has no
// hard links either, created exclusively and written and flushed there, so that only there a writer killed
// meanwhile leaves a file shorter than it should be, which readers of such a file take for damaged.
bool WriteNewFile(const QString& path, const QByteArray& content,
                  const TFileCalls& calls = SystemFileCalls());

// Two new files that stand together or not at all (a report and its record): both are written whole to
// temporary names first, then `first` takes its name and `second` takes its own; when `second` cannot,
// `first` is removed again. Returns false, leaving nothing, when either name is taken; throws as WriteNewFile
// does. A writer killed between the two renames leaves `first` alone, never `second`.
bool WriteNewFilesTogether(const TNewFile& first, const TNewFile& second,
                           const TFileCalls& calls = SystemFileCalls());

// The temporary files (".testirovanie-HOST-BOOT-PID-TICKS-RANDOM.tmp") that writers of this boot of this
// computer left in `directory` when they were killed: each name carries its writer's owner mark, and only
// those of writers that are gone are removed. A file of another boot is never judged: on a folder the room
// shares it may be a cloned computer's, of the same host name, being written right now. Every writer does
// this before its first write into a folder, once per program start (a share lists a large folder
// slowly); returns how many went.
int RemoveAbandonedSideFiles(const QString& directory);

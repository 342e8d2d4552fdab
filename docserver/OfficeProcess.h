// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <optional>

#include <sys/types.h>

#include <QString>
#include <QStringList>

#include <com/sun/star/uno/XComponentContext.hpp>

#include "docserver/LibreOfficeSettings.h"
#include "system/Error.h"

// One office process, started in a process group of its own so that it and everything it starts can be
// ended together. Nothing it starts may outlive this program: the child gets SIGKILL when the thread that
// started it ends (PR_SET_PDEATHSIG, so start it from a thread that lives as long as the connection, such
// as the user-interface thread), and the groups still running are killed, and their profiles removed, at
// exit and on a fatal signal.
class TOfficeProcess
{
public:
    TOfficeProcess() = default;
    TOfficeProcess(const TOfficeProcess&) = delete;
    TOfficeProcess& operator=(const TOfficeProcess&) = delete;
    ~TOfficeProcess();

    // Starts `program` with the program's own umask (writing kept from the group and others), its output
    // discarded. `profileDirectory` is removed by
    // the exit or signal handler should the program end without finish(). `pipeSocket` is the socket the
    // office accepts on: an office that crashes or is killed leaves it behind, so it is removed once the
    // office is gone, by finish() or by those handlers. Throws DocumentServerError.
    void start(const QString& program, const QStringList& arguments, const QString& profileDirectory,
               const QString& pipeSocket = {});

    bool started() const;
    pid_t pid() const;
    // The socket given to start(), while the office is not finished.
    QString pipeSocket() const;
    // Whether the office has exited; it is not reaped, so its group id stays reserved until finish().
    bool hasExited();
    // The exit code, or 128 + the signal that ended it; empty while it runs.
    std::optional<int> exitStatus();
    // Waits up to `timeoutMs` for the office to exit on its own.
    bool waitForExit(int timeoutMs);
    // Kills the whole group at once; safe from another thread while a call to the office is under way.
    void killGroup();
    // Kills what is left of the group, reaps the office and removes the socket it leaves. Safe to call when
    // not started.
    void finish();

private:
    mutable std::mutex mutex_;
    pid_t pid_ = 0;
    std::optional<int> status_;
    QString pipeSocket_;
};

// The sockets that this user's offices leave in `directory` (their default, /tmp) once they are gone: the
// pipe each accepts on and the one each keeps for a second start with its profile. Only a socket of this
// user's that no process of the machine holds bound any more is removed; returns how many were. A crashed
// or killed office, and every office ended by its group, leaves them behind.
int RemoveStaleOfficeSockets(const QString& directory = QStringLiteral("/tmp"));

// ---- the office's profiles ----------------------------------------------------------------------------

// Makes a new profile for one office below `parent` (the temporary folder when empty), marked as this
// program's, after removing the profiles there whose program is gone, with the settings that keep the office
// from following a document's links. Throws DocumentServerError.
QString MakeOfficeProfile(const QString& parent);

// A program killed outright (SIGKILL, a power cut) takes its office along through the parent-death signal
// but cannot remove the profile: the next start removes the profiles below `parent` whose owner is gone. A
// home may be shared by a room of computers: a profile of another computer, or one whose mark does not say
// which, is never removed on a guess.
void RemoveAbandonedProfiles(const QString& parent);

// ---- the office's shared extension cache ------------------------------------------------------------

// The folder every user's office reads at its start: the cache of the extensions installed for all.
inline const QString SharedExtensionCache =
    QStringLiteral(LIBREOFFICE_PROGRAM_DIR "/../share/uno_packages/cache");

// The first folder of `cache` (itself or one right inside it) that this user may not enter or read, its
// links resolved: an office started by another user with an owner-only umask made it so, and every office
// of this user aborts on it. Nothing when all are open.
std::optional<QString> LockedSharedExtensionCache(const QString& cache = SharedExtensionCache);

// Why the office ended with `exitStatus`: the locked `folder`, which an administrator opens.
TError LockedExtensionCacheError(const QString& folder, int exitStatus);

// ---- the office's start ---------------------------------------------------------------------------------

// Starts the office of `settings` in `process` with `profile`, headless and invisible, accepting only on a
// pipe with a random name, and connects to it: the office's component context. A new profile makes the
// office exit once to be started again. Throws DocumentServerError when it ends or does not answer within
// the settings' start time, a UNO exception when the connection fails otherwise.
css::uno::Reference<css::uno::XComponentContext>
StartOffice(TOfficeProcess& process, const TLibreOfficeSettings& settings, const QString& profile);

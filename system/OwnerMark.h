// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

// Which running program a file belongs to (an office profile, a program's own directory, a run journal, a
// temporary file in a shared folder), so that a later start can tell what was abandoned. A home directory
// or a reports folder may be shared by every computer of a room, and the computers of a room installed
// from one image share their host name: the mark names the computer, the boot it runs (new at every boot,
// different on every clone), the process and the moment that process started, since a process id is
// reused once its process is gone.
struct TOwnerMark
{
    QString Host;
    int64_t Pid = 0;
    uint64_t StartTicks = 0;
    // ThisBoot() of the owner; empty in marks written before it was kept.
    QString Boot;
};

enum class TOwnerState
{
    Running, // the very process is alive on this computer
    Gone,    // of this boot of this computer, and no process with that id started at that moment is alive
    // Of this host name and another boot: this computer before a restart, or a computer cloned from the
    // same image that runs now. Whether its files are abandoned depends on the folder: a folder of this
    // computer's or of the user's own takes it for gone; a folder the room shares leaves the file alone.
    OtherBoot,
    OtherComputer, // another host name: never removed, recovered or taken over here
};

// The boot of the kernel this program runs on (/proc/sys/kernel/random/boot_id, its 32 hexadecimal digits),
// and, inside a process namespace of its own, that namespace's number after "_": the bounds within which a
// process id names one process. Empty where the system does not say.
QString ThisBoot();

TOwnerMark ThisProgramsMark();
TOwnerState OwnerStateOf(const TOwnerMark& mark);
// Gone or OtherBoot: abandoned, for a folder that only this computer or this user uses.
bool IsGoneFromThisComputer(TOwnerState state);

// "host\npid\nstart ticks\nboot\n"; a mark that is not whole is no mark. A mark without its boot line (an
// older program's) reads with an empty boot.
QByteArray OwnerMarkText(const TOwnerMark& mark);
std::optional<TOwnerMark> ParseOwnerMark(const QByteArray& text);

// "HOST-BOOT-PID-TICKS", the host as a file name can hold it: a file's name that says whose it is.
QString OwnerMarkInFileName(const TOwnerMark& mark);
// "HOST-BOOT-", the beginning of the file names of this boot's marks.
QString ThisBootInFileName();
// The mark of such a name when it is one of this host name's; none for any other name. An older
// program's "HOST-PID-TICKS" reads with an empty boot.
std::optional<TOwnerMark> ThisComputersMarkInFileName(const QString& text);

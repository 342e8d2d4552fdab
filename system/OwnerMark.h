#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QString>

// Which running program a file belongs to (an office profile, a program's own directory, a run journal),
// so that a later start can tell what was abandoned. A home directory may be shared by every computer of a
// room, and a process id is reused once its process is gone: the mark names the computer, the process and
// the moment that process started.
struct TOwnerMark
{
    QString Host;
    int64_t Pid = 0;
    uint64_t StartTicks = 0;
};

enum class TOwnerState
{
    Running,       // the very process is alive on this computer
    Gone,          // of this computer, and no process with that id started at that moment is alive
    OtherComputer, // not for this computer to judge: never removed, recovered or taken over here
};

TOwnerMark ThisProgramsMark();
TOwnerState OwnerStateOf(const TOwnerMark& mark);

// "host\npid\nstart ticks\n"; a mark that is not whole is no mark.
QByteArray OwnerMarkText(const TOwnerMark& mark);
std::optional<TOwnerMark> ParseOwnerMark(const QByteArray& text);

// "HOST-PID-TICKS", the host as a file name can hold it: a file's name that says whose it is.
QString OwnerMarkInFileName(const TOwnerMark& mark);
// The mark of such a name when it is one of this computer's; none for any other name.
std::optional<TOwnerMark> ThisComputersMarkInFileName(const QString& text);

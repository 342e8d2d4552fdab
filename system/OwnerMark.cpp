/*
 * Makes owner marks, stores them as text or as part of a file name, reads them back and tells
 * whether their process still runs. The text form keeps the host name exactly, while the file name
 * form may alter it and is only compared with this computer's. Both readers return nothing for a
 * malformed mark, so OwnerStateOf gets a positive process id from them.
 */
#include "system/OwnerMark.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

#include <QList>
#include <QStringList>
#include <QSysInfo>

#include "system/ProcessStart.h"

TOwnerMark ThisProgramsMark()
{
    TOwnerMark mark;
    mark.Host = QSysInfo::machineHostName();
    mark.Pid = ::getpid();
    mark.StartTicks = ProcessStartTicks(::getpid()).value_or(0);
    return mark;
}

TOwnerState OwnerStateOf(const TOwnerMark& mark)
{
    // The host comes first: a process id from another computer says nothing about the processes
    // here.
    if (mark.Host != QSysInfo::machineHostName())
        return TOwnerState::OtherComputer;
    const pid_t pid = static_cast<pid_t>(mark.Pid);
    // Signal 0 sends nothing and only tests for the process. A failure other than ESRCH, such as
    // EPERM, means that it exists.
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH))
        return TOwnerState::Gone;
    // The start time exposes a reused id: a mark with 1000 ticks is Gone when the process now
    // holding its id started at 5000.
    const std::optional<uint64_t> started = ProcessStartTicks(pid);
    // A process that cannot be looked at (another user's) is alive and not ours to judge.
    if (started && *started != mark.StartTicks)
        return TOwnerState::Gone;
    return TOwnerState::Running;
}

QByteArray OwnerMarkText(const TOwnerMark& mark)
{
    return mark.Host.toUtf8() + '\n' + QByteArray::number(static_cast<qlonglong>(mark.Pid)) + '\n' +
           QByteArray::number(static_cast<qulonglong>(mark.StartTicks)) + '\n';
}

std::optional<TOwnerMark> ParseOwnerMark(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    // "pc\n42\n1000\n" splits into four parts, the last one empty. A text cut off at "pc\n42\n10"
    // gives three and is refused, rather than read with a wrong start time.
    if (lines.size() != 4 || !lines[3].isEmpty() || lines[0].isEmpty())
        return std::nullopt;
    TOwnerMark mark;
    mark.Host = QString::fromUtf8(lines[0]);
    bool pidOk = false;
    bool startOk = false;
    mark.Pid = lines[1].toLongLong(&pidOk);
    mark.StartTicks = lines[2].toULongLong(&startOk);
    if (!pidOk || !startOk || mark.Pid <= 0)
        return std::nullopt;
    return mark;
}

namespace {

// Not reversible: "pc_5" and "pc 5" both give "pc_5".
QString hostInFileName(const QString& host)
{
    QString result = host;
    for (QChar& unit : result)
        if (!(unit.isLetterOrNumber() && unit.unicode() < 128) && unit != u'-' && unit != u'.')
            unit = u'_';
    return result;
}

} // namespace

QString OwnerMarkInFileName(const TOwnerMark& mark)
{
    return QStringLiteral("%1-%2-%3").arg(hostInFileName(mark.Host)).arg(mark.Pid).arg(mark.StartTicks);
}

std::optional<TOwnerMark> ThisComputersMarkInFileName(const QString& text)
{
    // The host may itself contain dashes, so the numbers are taken from the end: "lab-pc-42-1000"
    // gives 1000 ticks, process 42 and the host "lab-pc".
    const QStringList parts = text.split(u'-');
    if (parts.size() < 3)
        return std::nullopt;
    TOwnerMark mark;
    bool pidOk = false;
    bool ticksOk = false;
    mark.Pid = parts[parts.size() - 2].toLongLong(&pidOk);
    mark.StartTicks = parts[parts.size() - 1].toULongLong(&ticksOk);
    if (!pidOk || !ticksOk || mark.Pid <= 0)
        return std::nullopt;
    // The name holds the host only as far as a file name can: it is judged only as this computer's own.
    mark.Host = QSysInfo::machineHostName();
    if (parts.mid(0, parts.size() - 2).join(u'-') != hostInFileName(mark.Host))
        return std::nullopt;
    return mark;
}

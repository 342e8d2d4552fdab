// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/OwnerMark.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>

#include <unistd.h>

#include <QFile>
#include <QList>
#include <QStringList>
#include <QSysInfo>

#include "system/ProcessStart.h"

namespace {

// The process namespace every process of a computer starts in has this number (PROC_PID_INIT_INO).
constexpr const char* InitialProcessNamespace = "pid:[4026531836]";

bool isHexadecimal(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar unit) {
        return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f');
    });
}

// "pid:[4026532310]" -> "4026532310"; empty in the first namespace or where the system does not say.
QString processNamespace()
{
    char target[64] = {};
    const ssize_t length = ::readlink("/proc/self/ns/pid", target, sizeof target - 1);
    if (length <= 0)
        return {};
    const QByteArray space(target, length);
    if (space == InitialProcessNamespace || !space.startsWith("pid:[") || !space.endsWith(']'))
        return {};
    return QString::fromLatin1(space.mid(5, space.size() - 6));
}

QString readBoot()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString boot = QString::fromLatin1(file.readAll().trimmed()).remove(u'-').toLower();
    if (boot.size() != 32 || !isHexadecimal(boot))
        return {};
    const QString space = processNamespace();
    return space.isEmpty() ? boot : boot + u'_' + space;
}

// What ThisBoot() gives: 32 hexadecimal digits, maybe with "_" and a namespace's number.
bool isBoot(const QString& text)
{
    const QStringView boot = QStringView(text).first(std::min<qsizetype>(text.size(), 32));
    if (boot.size() != 32 || !isHexadecimal(boot))
        return false;
    if (text.size() == 32)
        return true;
    bool numbered = false;
    text.mid(33).toULongLong(&numbered);
    return text.at(32) == u'_' && numbered;
}

// When this process started, read once: the journal's writes, the side files and the profiles ask for their
// mark many times a run, some on the window thread, and the kernel's stat file is assembled on each read.
// A child forked later is another process and reads its own.
uint64_t ownStartTicks()
{
    static std::mutex mutex;
    static pid_t readFor = 0;
    static uint64_t ticks = 0;
    const std::lock_guard lock(mutex);
    if (readFor != ::getpid()) {
        ticks = ProcessStartTicks(::getpid()).value_or(0);
        readFor = ::getpid();
    }
    return ticks;
}

} // namespace

QString ThisBoot()
{
    static const QString boot = readBoot();
    return boot;
}

TOwnerMark ThisProgramsMark()
{
    TOwnerMark mark;
    mark.Host = QSysInfo::machineHostName();
    mark.Pid = ::getpid();
    mark.StartTicks = ownStartTicks();
    mark.Boot = ThisBoot();
    return mark;
}

TOwnerState OwnerStateOf(const TOwnerMark& mark)
{
    if (mark.Host != QSysInfo::machineHostName())
        return TOwnerState::OtherComputer;
    // A process id of another boot, or of another process namespace, says nothing of the processes here.
    if (!mark.Boot.isEmpty() && mark.Boot != ThisBoot())
        return TOwnerState::OtherBoot;
    const pid_t pid = static_cast<pid_t>(mark.Pid);
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH))
        return TOwnerState::Gone;
    const std::optional<uint64_t> started = ProcessStartTicks(pid);
    // A process that cannot be looked at (another user's) is alive and not ours to judge.
    if (started && *started != mark.StartTicks)
        return TOwnerState::Gone;
    return TOwnerState::Running;
}

bool IsGoneFromThisComputer(TOwnerState state)
{
    return state == TOwnerState::Gone || state == TOwnerState::OtherBoot;
}

QByteArray OwnerMarkText(const TOwnerMark& mark)
{
    return mark.Host.toUtf8() + '\n' + QByteArray::number(static_cast<qlonglong>(mark.Pid)) + '\n' +
           QByteArray::number(static_cast<qulonglong>(mark.StartTicks)) + '\n' +
           (mark.Boot.isEmpty() ? QByteArray() : mark.Boot.toLatin1() + '\n');
}

std::optional<TOwnerMark> ParseOwnerMark(const QByteArray& text)
{
    const QList<QByteArray> lines = text.split('\n');
    if ((lines.size() != 4 && lines.size() != 5) || !lines.last().isEmpty() || lines[0].isEmpty())
        return std::nullopt;
    TOwnerMark mark;
    mark.Host = QString::fromUtf8(lines[0]);
    bool pidOk = false;
    bool startOk = false;
    mark.Pid = lines[1].toLongLong(&pidOk);
    mark.StartTicks = lines[2].toULongLong(&startOk);
    if (!pidOk || !startOk || mark.Pid <= 0)
        return std::nullopt;
    if (lines.size() == 5) {
        mark.Boot = QString::fromLatin1(lines[3]);
        if (!mark.Boot.isEmpty() && !isBoot(mark.Boot))
            return std::nullopt;
    }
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
    const QString host = hostInFileName(mark.Host);
    const QString process = QStringLiteral("%1-%2").arg(mark.Pid).arg(mark.StartTicks);
    return mark.Boot.isEmpty() ? host + u'-' + process : host + u'-' + mark.Boot + u'-' + process;
}

QString ThisBootInFileName()
{
    return hostInFileName(QSysInfo::machineHostName()) + u'-' + ThisBoot() + u'-';
}

std::optional<TOwnerMark> ThisComputersMarkInFileName(const QString& text)
{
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
    qsizetype hostParts = parts.size() - 2;
    if (hostParts >= 2 && isBoot(parts[hostParts - 1])) {
        mark.Boot = parts[hostParts - 1];
        --hostParts;
    }
    // The name holds the host only as far as a file name can: it is judged only as this computer's own.
    mark.Host = QSysInfo::machineHostName();
    if (parts.mid(0, hostParts).join(u'-') != hostInFileName(mark.Host))
        return std::nullopt;
    return mark;
}

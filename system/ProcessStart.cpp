// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/ProcessStart.h"

#include <ctime>

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QList>

std::optional<uint64_t> ProcessStartTicks(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold blanks and parentheses itself: fields are counted after the
    // last closing one. The start time is field 22; the state, field 3, is the first after the name.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int StartTimeAfterName = 22 - 3;
    if (fields.size() <= StartTimeAfterName)
        return std::nullopt;
    bool ok = false;
    const uint64_t ticks = fields[StartTimeAfterName].toULongLong(&ok);
    return ok ? std::optional<uint64_t>(ticks) : std::nullopt;
}

int64_t MillisecondsSinceThisProcessStarted()
{
    const std::optional<uint64_t> started = ProcessStartTicks(::getpid());
    timespec now{};
    if (!started || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const int64_t startedMs = static_cast<int64_t>(*started) * 1000 / ticksPerSecond;
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - startedMs;
}

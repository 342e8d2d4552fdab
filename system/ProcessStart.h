// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <sys/types.h>

// When a process started, as the kernel counts it (/proc/PID/stat, clock ticks since boot): together with
// the process id it names one process, since an id is reused once its process has gone.
std::optional<uint64_t> ProcessStartTicks(pid_t pid);

// Milliseconds since this process started, by the same clock.
int64_t MillisecondsSinceThisProcessStarted();

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>

#include <sys/wait.h>
#include <unistd.h>

#include "system/OwnerMark.h"
#include "system/ProcessStart.h"

namespace {

// The mark is read once per process; a process forked afterwards still names itself, not its parent.
TEST(OwnerMark, ThisProgramsMarkNamesTheProcessThatAsks)
{
    const TOwnerMark first = ThisProgramsMark();
    EXPECT_EQ(first.Pid, ::getpid());
    EXPECT_EQ(first.StartTicks, ProcessStartTicks(::getpid()).value_or(0));
    EXPECT_NE(first.StartTicks, 0u);
    EXPECT_EQ(ThisProgramsMark().StartTicks, first.StartTicks);
    EXPECT_EQ(OwnerStateOf(first), TOwnerState::Running);

    // A child started in a later clock tick than this process, so that its start tells it apart.
    const long tickMs = 1000 / ::sysconf(_SC_CLK_TCK);
    for (int waited = 0; MillisecondsSinceThisProcessStarted() < 3 * tickMs && waited < 1000; ++waited)
        ::usleep(1000);
    int fromChild[2];
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TOwnerMark own = ThisProgramsMark();
        const int64_t told[2] = {own.Pid, static_cast<int64_t>(own.StartTicks)};
        const bool written = ::write(fromChild[1], told, sizeof told) == sizeof told;
        ::_exit(written ? 0 : 1);
    }
    ::close(fromChild[1]);
    int64_t told[2] = {};
    EXPECT_EQ(::read(fromChild[0], told, sizeof told), static_cast<ssize_t>(sizeof told));
    ::close(fromChild[0]);
    // Ended but not yet reaped, the child's own stat file is still there to compare with.
    siginfo_t ended = {};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT), 0);
    const std::optional<uint64_t> childStart = ProcessStartTicks(child);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(told[0], child);
    ASSERT_TRUE(childStart);
    EXPECT_EQ(static_cast<uint64_t>(told[1]), *childStart);
    EXPECT_NE(*childStart, first.StartTicks);
}

} // namespace

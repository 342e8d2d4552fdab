// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TerminationSignals.h"

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QtDebug>

namespace {

// Turns a termination signal into a byte in a pipe, which the event loop reads back and passes on
// as Received. The first signal also starts an alarm; a second signal, or the alarm, ends the
// process inside the handler itself. A signal handler has no object to reach, so its state is kept
// here for the whole process.
constexpr std::array<int, 4> Handled{SIGTERM, SIGHUP, SIGINT, SIGALRM};

int signalPipe[2] = {-1, -1};
unsigned graceSecondsForHandler = 10;
volatile sig_atomic_t firstSignal = 0;

// The office goes too: it gets the parent-death signal, and the next start removes what it leaves.
[[noreturn]] void endAtOnce(int signal)
{
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    ::_exit(128 + signal);
}

void onSignal(int signal)
{
    const int savedErrno = errno;
    if (signal == SIGALRM)
        endAtOnce(firstSignal != 0 ? static_cast<int>(firstSignal) : SIGTERM);
    // The signal being handled is blocked here, so raise only leaves it pending and _exit ends the
    // process, with 130 for SIGINT.
    if (firstSignal != 0)
        endAtOnce(signal);
    firstSignal = signal;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    ::alarm(graceSecondsForHandler);
    errno = savedErrno;
}

} // namespace

TTerminationSignals::TTerminationSignals(unsigned graceSeconds, QObject* parent) : QObject(parent)
{
    // A later instance reuses the open pipe. O_NONBLOCK lets the loop in readPipe stop once the
    // pipe is empty.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Signals cannot end the program gently: no pipe (%s)", std::strerror(errno));
        return;
    }
    graceSecondsForHandler = graceSeconds;
    firstSignal = 0;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPipe(); });
    for (size_t i = 0; i < Handled.size(); ++i) {
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(Handled[i], &action, &previous_[i]);
    }
}

TTerminationSignals::~TTerminationSignals()
{
    if (!notifier_)
        return;
    ::alarm(0);
    // The alarm is cancelled first: after this loop a late SIGALRM would meet its earlier
    // handling, which by default kills the process.
    for (size_t i = 0; i < Handled.size(); ++i)
        sigaction(Handled[i], &previous_[i], nullptr);
}

void TTerminationSignals::readPipe()
{
    char number = 0;
    while (::read(signalPipe[0], &number, 1) == 1)
        emit Received(static_cast<int>(number));
}

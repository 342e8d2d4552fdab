// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl+C in a terminal) as an event of the program's
// event loop, so that the program can end as if its window had been closed: the handler only writes the
// signal's number to a pipe that a socket notifier reads. Should the program not have ended
// `graceSeconds` after the first signal (an event loop stuck in a call), or should a second signal come,
// the program ends at once, as it would have without this (its office with it, by the parent-death
// signal). The program's previous
// handlers come back when this goes.
class TTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TTerminationSignals(unsigned graceSeconds = 10, QObject* parent = nullptr);
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals&) = delete;
    TTerminationSignals& operator=(const TTerminationSignals&) = delete;

signals:
    void Received(int signal);

private:
    void readPipe();

    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[4] = {};
};

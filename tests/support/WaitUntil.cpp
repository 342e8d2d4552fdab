// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace testsupport {
namespace {

constexpr std::chrono::milliseconds PollInterval(10);

bool onTheApplicationsThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Handles events for one poll interval, blocked in the event loop between them rather than spinning.
void handleEventsForAPoll()
{
    if (!onTheApplicationsThread()) {
        QThread::msleep(PollInterval.count());
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(PollInterval, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

testing::AssertionResult waitUntil(const std::function<bool()>& condition, std::string_view what,
                                   std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    while (!condition()) {
        if (deadline.hasExpired())
            return testing::AssertionFailure() << "waited " << bound.count() << " ms for " << what;
        handleEventsForAPoll();
    }
    return testing::AssertionSuccess();
}

void handlePendingEvents(int turns)
{
    if (!onTheApplicationsThread())
        return;
    for (int turn = 0; turn < turns; ++turn) {
        // A timer of no interval started now fires after the timers already due, and the loop that it ends
        // has sent the events posted before it.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void handleTimersDueWithin(std::chrono::milliseconds interval)
{
    if (!onTheApplicationsThread()) {
        ADD_FAILURE() << "Timers are handled on the application's thread only";
        return;
    }
    QEventLoop loop;
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&marker, &QTimer::timeout, &loop, &QEventLoop::quit);
    marker.start(interval);
    loop.exec();
}

} // namespace testsupport

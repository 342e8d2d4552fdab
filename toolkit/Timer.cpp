// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Timer.h"

#include <algorithm>

#include <QPointer>

#include "toolkit/ErrorGuard.h"

// Wraps a QTimer that runs only while it is enabled and has a positive interval: both setters end
// in restart, and a timeout runs OnTimer, then emits Ticked.
TTimer::TTimer(QObject* parent, const QString& name) : QObject(parent)
{
    setObjectName(name);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // A tick may end the window that owns the timer.
        const QPointer<TTimer> alive(this);
        RunGuarded(OnTimer);
        // The QPointer turns null if OnTimer deleted this object, whose signal must then not be
        // emitted.
        if (alive)
            emit Ticked();
    });
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

void TTimer::SetInterval(int milliseconds)
{
    interval_ = std::max(milliseconds, 0);
    restart();
}

void TTimer::restart()
{
    timer_.stop();
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

// A timer that runs OnTimer every Interval milliseconds while it is enabled; ticks come also while a
// modal box is open. It starts disabled, with an interval of 1000 ms; an interval of 0 never ticks.
class TTimer : public QObject
{
    Q_OBJECT

public:
    explicit TTimer(QObject* parent, const QString& name = {});

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // Changing the interval of an enabled timer starts its count again.
    void SetInterval(int milliseconds);
    int Interval() const { return interval_; }

    std::function<void()> OnTimer;

signals:
    // A tick has run OnTimer (or told its failure): for whoever waits for the next tick, as a test does.
    void Ticked();

private:
    void restart();

    QTimer timer_;
    bool enabled_ = false;
    int interval_ = 1000;
};

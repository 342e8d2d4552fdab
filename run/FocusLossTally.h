// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QDateTime>

// How often, and for how long in all, the learner left the run's window for another program or window
// while the run went. A leaving that is under way counts up to the moment asked about.
class TFocusLossTally
{
public:
    void Reset();
    // The run's window lost the focus to something not of this program; nothing while already away.
    void Left(const QDateTime& at);
    // The focus is back; nothing while not away.
    void Returned(const QDateTime& at);
    bool Away() const { return away_; }
    int32_t Count() const { return count_; }
    // Whole seconds away, rounded to the nearest.
    int64_t Seconds(const QDateTime& now) const;

private:
    int32_t count_ = 0;
    int64_t awayMs_ = 0;
    bool away_ = false;
    QDateTime leftAt_;
};

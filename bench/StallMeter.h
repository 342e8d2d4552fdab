// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window thread's stalls, as the gaps between the ticks of a 1 ms heartbeat timer in whatever event
// loop runs, counted per phase of what the window is doing.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include <QElapsedTimer>
#include <QTimer>

#include "bench/TableOutput.h"

namespace benchsupport {

// One frame: a longer stall is one the user sees.
constexpr double FrameMs = 16;

inline double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const double rank = share * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(std::floor(rank));
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (rank - static_cast<double>(below)) * (values[above] - values[below]);
}

// The gaps between the heartbeat's ticks, each counted in the phase that was going on when the tick came:
// a stall ends with the tick after it, so the work that caused it is the phase's own.
class StallMeter
{
public:
    StallMeter()
    {
        heartbeat_.setTimerType(Qt::PreciseTimer);
        heartbeat_.setInterval(1);
        QObject::connect(&heartbeat_, &QTimer::timeout, [this] { tick(); });
    }

    void begin(const char* phase)
    {
        clock_.start();
        last_ = 0;
        phase_ = phase;
        order_.push_back(phase);
        heartbeat_.start();
    }

    // The stillness up to here belongs to the phase that ends.
    void next(const char* phase)
    {
        tick();
        phase_ = phase;
        if (std::find(order_.begin(), order_.end(), phase) == order_.end())
            order_.push_back(phase);
    }

    void end()
    {
        tick();
        heartbeat_.stop();
    }

    struct Stalls
    {
        double Longest = 0;
        double P99 = 0;
        // Longer than a frame.
        int Seen = 0;
    };
    Stalls stallsOf(const char* phase) const
    {
        const std::vector<double>& gaps = gaps_.at(phase);
        Stalls stalls{*std::max_element(gaps.begin(), gaps.end()), percentile(gaps, 0.99), 0};
        for (double gap : gaps)
            stalls.Seen += gap > FrameMs ? 1 : 0;
        return stalls;
    }

    void print() const
    {
        benchsupport::printRow("%-44s %12s %10s %8s %8s\n", "phase", "longest ms", "p99 ms", "ticks",
                               "target");
        for (const char* phase : order_) {
            const std::vector<double>& gaps = gaps_.at(phase);
            const double longest = *std::max_element(gaps.begin(), gaps.end());
            benchsupport::printRow("%-44s %12.1f %10.1f %8zu %8s\n", phase, longest, percentile(gaps, 0.99),
                                   gaps.size(), longest <= FrameMs ? "met" : "missed");
        }
    }

private:
    void tick()
    {
        const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        gaps_[phase_].push_back(now - last_);
        if (listOverMs_ > 0 && now - last_ > listOverMs_)
            std::fprintf(stderr, "stall of %.1f ms in \"%s\", ending %.1f ms after the start\n", now - last_,
                         phase_, now);
        last_ = now;
    }

    QTimer heartbeat_;
    QElapsedTimer clock_;
    double last_ = 0;
    // To trace where the stalls come from: each one longer than this is told as it ends.
    const double listOverMs_ = qEnvironmentVariableIntValue("TESTIROVANIE_BENCH_STALLS_OVER_MS");
    const char* phase_ = "";
    std::vector<const char*> order_;
    std::map<const char*, std::vector<double>> gaps_;
};

} // namespace benchsupport

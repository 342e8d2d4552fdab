// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window thread is doing while it stands still: a watcher thread that, once the heartbeat has not
// ticked for longer than the limit, takes the window thread's stack every millisecond until the next tick,
// and the stacks taken told with the stall as it ends. A thread that waits (for a lock, a future, the disk)
// shows the wait; one that the machine did not run shows fewer stacks than the stall had milliseconds.

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace benchsupport {

class StallStacks
{
public:
    // Stacks of stalls longer than `overMs`, told on stderr.
    explicit StallStacks(double overMs) : overMs_(overMs), window_(pthread_self())
    {
        instance_ = this;
        // Loads what backtrace needs before the first signal.
        void* warm[4];
        backtrace(warm, 4);
        struct sigaction action = {};
        action.sa_handler = &StallStacks::takeStack;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(signal(), &action, &previous_);
        lastTickNs_ = nowNs();
        watcher_ = std::thread([this] { watch(); });
    }
    ~StallStacks()
    {
        stop_ = true;
        watcher_.join();
        sigaction(signal(), &previous_, nullptr);
        instance_ = nullptr;
    }
    StallStacks(const StallStacks&) = delete;
    StallStacks& operator=(const StallStacks&) = delete;

    // On the window thread, at each heartbeat tick: the stacks of the stall that ends here are told.
    // Returns whether there were any.
    bool tick(const char* phase, double stallMs)
    {
        lastTickNs_ = nowNs();
        const int taken = taken_.load();
        if (taken == 0)
            return false;
        // Copied before the telling, which the watcher may sample again should it take long.
        const std::vector<Sample> samples(samples_.begin(), samples_.begin() + std::min(taken, MaxSamples));
        taken_ = 0;
        std::map<std::string, int> stacks;
        for (const Sample& sample : samples)
            ++stacks[describe(sample)];
        std::fprintf(stderr, "stacks of the stall of %.1f ms in \"%s\" (%d taken):\n", stallMs, phase, taken);
        for (const auto& [stack, count] : stacks)
            std::fprintf(stderr, "  %d x\n%s", count, stack.c_str());
        // Samples taken while telling are of the telling.
        taken_ = 0;
        lastTickNs_ = nowNs();
        return true;
    }

private:
    static constexpr int MaxSamples = 200;
    static constexpr int MaxFrames = 40;
    struct Sample
    {
        std::array<void*, MaxFrames> frames{};
        int count = 0;
    };

    static int signal() { return SIGRTMIN + 5; }

    static long long nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static void takeStack(int)
    {
        StallStacks* self = instance_;
        if (!self)
            return;
        const int slot = self->taken_.load();
        if (slot < MaxSamples)
            self->samples_[slot].count = backtrace(self->samples_[slot].frames.data(), MaxFrames);
        self->taken_.store(slot + 1);
        self->answered_.store(true);
    }

    void watch()
    {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::microseconds(1000));
            if (static_cast<double>(nowNs() - lastTickNs_.load()) / 1e6 <= overMs_)
                continue;
            answered_ = false;
            pthread_kill(window_, signal());
            for (int wait = 0; wait < 1000 && !answered_ && !stop_; ++wait)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }

    // The frames of one stack, the window thread's innermost first, below the signal's own frames.
    static std::string describe(const Sample& sample)
    {
        std::string text;
        for (int frame = 2; frame < sample.count; ++frame) {
            Dl_info info = {};
            char line[512];
            if (dladdr(sample.frames[frame], &info) && info.dli_sname) {
                int status = 0;
                char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
                std::snprintf(line, sizeof line, "    %.200s (%s)\n", status == 0 ? name : info.dli_sname,
                              info.dli_fname ? info.dli_fname : "?");
                std::free(name);
            } else {
                std::snprintf(line, sizeof line, "    %s+%#lx\n", info.dli_fname ? info.dli_fname : "?",
                              static_cast<unsigned long>(static_cast<char*>(sample.frames[frame]) -
                                                         static_cast<char*>(info.dli_fbase)));
            }
            text += line;
        }
        return text;
    }

    const double overMs_;
    const pthread_t window_;
    std::atomic<long long> lastTickNs_{0};
    std::atomic<int> taken_{0};
    std::atomic<bool> answered_{false};
    std::atomic<bool> stop_{false};
    std::array<Sample, MaxSamples> samples_{};
    struct sigaction previous_ = {};
    std::thread watcher_;
    static inline StallStacks* instance_ = nullptr;
};

} // namespace benchsupport

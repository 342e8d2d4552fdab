// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <future>
#include <memory>

#include "system/WriterThread.h"

// Holds a writer thread as a disk or share that does not answer would: what is handed over after the hold
// waits until Release.
class BlockedWriter
{
public:
    explicit BlockedWriter(TWriterThread& writer)
    {
        // The hold touches nothing of this object once it has begun: the test may let it go at once.
        const auto started = std::make_shared<std::promise<void>>();
        std::future<void> begun = started->get_future();
        writer.Post([started, released = released_.get_future().share()] {
            started->set_value();
            released.wait();
        });
        begun.wait();
    }
    ~BlockedWriter() { Release(); }

    void Release()
    {
        if (!done_) {
            done_ = true;
            released_.set_value();
        }
    }

private:
    std::promise<void> released_;
    bool done_ = false;
};

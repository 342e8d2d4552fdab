// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <future>

#include "system/WriterThread.h"

// Holds a writer thread as a disk or share that does not answer would: what is handed over after the hold
// waits until Release.
class BlockedWriter
{
public:
    explicit BlockedWriter(TWriterThread& writer)
    {
        writer.Post([this] {
            started_.set_value();
            released_.get_future().wait();
        });
        started_.get_future().wait();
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
    std::promise<void> started_;
    std::promise<void> released_;
    bool done_ = false;
};

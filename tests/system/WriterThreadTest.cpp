// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <QStringList>

#include "system/WriterThread.h"
#include "tests/support/BlockedWriter.h"
#include "tests/support/LogCapture.h"

namespace {

struct Written
{
    std::mutex mutex;
    std::vector<std::string> order;
    TWriterThread::TWork write(std::string what)
    {
        return [this, what] {
            const std::lock_guard lock(mutex);
            order.push_back(what);
        };
    }
};

} // namespace

// While the writer is held up, the newest of a file's states handed over in a row replaces the one before
// it; nothing else is dropped, and nothing runs out of order.
TEST(WriterThread, RunsInOrderAndOnlyTheNewestOfAFilesStatesInARow)
{
    TWriterThread writer("test");
    Written written;
    {
        BlockedWriter blocked(writer);
        writer.Post(written.write("journal 1"), "journal");
        writer.Post(written.write("journal 2"), "journal");
        writer.Post(written.write("report"));
        writer.Post(written.write("journal 3"), "journal");
        writer.Post(written.write("journal removed"), "journal");
        writer.Post(written.write("other 1"), "other");
        EXPECT_EQ(writer.Pending(), 5) << "the hold, and four of the six";
    }
    ASSERT_TRUE(writer.WaitUntilIdle());
    EXPECT_EQ(written.order, (std::vector<std::string>{"journal 2", "report", "journal removed", "other 1"}));
}

// The log names the writer and what failed, as far as the failure tells it.
TEST(WriterThread, AFailedWriteIsLoggedAndTheNextOneRuns)
{
    const struct
    {
        const char* how;
        TWriterThread::TWork failing;
        QString logged;
    } cases[] = {
        {"a failure with its words", [] { throw std::runtime_error("disk full"); }, "The journal: disk full"},
        {"a failure of no known kind", [] { throw 42; }, "The journal: an unknown failure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const testsupport::LogCapture log;
        TWriterThread writer("The journal");
        Written written;
        writer.Post(c.failing);
        writer.Post(written.write("after"));
        ASSERT_TRUE(writer.WaitUntilIdle());
        EXPECT_EQ(written.order, std::vector<std::string>{"after"});
        EXPECT_EQ(log.lines(), QStringList{c.logged});
    }
}

// A share that hangs never keeps the program from ending: the end waits its bounded moment and leaves the
// rest to the thread, which still does it once the share answers.
TEST(WriterThread, ItsEndWaitsABoundedMomentAndTheThreadFinishesTheRest)
{
    auto written = std::make_shared<Written>();
    std::promise<void> released;
    std::promise<void> finished;
    std::shared_future<void> release = released.get_future().share();
    {
        TWriterThread writer("test", std::chrono::milliseconds(20));
        writer.Post([release] { release.wait(); });
        writer.Post(written->write("last"));
        writer.Post([&finished] { finished.set_value(); });
        EXPECT_FALSE(writer.WaitUntilIdle(std::chrono::milliseconds(1)));
    }
    EXPECT_TRUE(written->order.empty());
    released.set_value();
    finished.get_future().wait();
    EXPECT_EQ(written->order, std::vector<std::string>{"last"});
}

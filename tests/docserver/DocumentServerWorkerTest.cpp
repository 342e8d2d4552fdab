// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include "docserver/DocumentServerWorker.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace {

QString messageOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DocumentServerError& error) {
        return error.Error().SystemText;
    } catch (...) {
        return "another failure";
    }
}

struct DocumentServerWorkerTest : testing::Test
{
    DocumentServerWorkerTest() { testsupport::coreApplication(); }

    RecordingWordApplication office;
    QObject context;
};

// The requests reach the office in the order they were posted, on a thread that is not the poster's, and
// their answers come back in the same order on the poster's thread, a failure with its message.
TEST_F(DocumentServerWorkerTest, RequestsRunInOrderOffThePostersThreadAndAnswerOnIt)
{
    TDocumentServerWorker worker(office);
    office.failOn("DocumentsAddOld", 1, "no scratch document");
    QStringList answers;
    std::atomic<bool> offThePostersThread{true};
    QThread* const poster = QThread::currentThread();
    const auto post = [&](const QString& name, std::function<void(TWordApplication&)> work) {
        worker.Post(
            &context,
            [&, work](TWordApplication& server) {
                if (QThread::currentThread() == poster)
                    offThePostersThread = false;
                work(server);
            },
            [&, name, poster](std::exception_ptr failure) {
                EXPECT_EQ(QThread::currentThread(), poster);
                answers << (failure ? name + ": " + messageOf(failure) : name);
            });
    };
    post("connect", [](TWordApplication& server) { server.Connect(); });
    post("add", [](TWordApplication& server) { server.DocumentsAddOld(); });
    post("visible", [](TWordApplication& server) { server.SetVisible(false); });
    EXPECT_EQ(worker.Pending(), 3);
    ASSERT_TRUE(testsupport::waitUntil([&] { return worker.Pending() == 0; }, "the requests done"));
    EXPECT_EQ(answers, (QStringList{"connect", "add: no scratch document", "visible"}));
    EXPECT_EQ(office.calls(), (QStringList{"Connect()", "DocumentsAddOld()", "SetVisible(false)"}));
    EXPECT_TRUE(offThePostersThread);
}

// A call that takes as long as the office likes leaves the poster's thread running: its timers fire on
// time, and the answer comes once the call returns.
TEST_F(DocumentServerWorkerTest, ACallThatDoesNotReturnLeavesThePostersThreadRunning)
{
    TDocumentServerWorker worker(office);
    office.blockOn("DocumentsOpenOld");
    bool answered = false;
    worker.Post(
        &context, [](TWordApplication& server) { server.DocumentsOpenOld("/nowhere.doc", {}); },
        [&](std::exception_ptr) { answered = true; });
    ASSERT_TRUE(office.waitUntilBlocked());
    int beats = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++beats; });
    heartbeat.start(5);
    ASSERT_TRUE(testsupport::waitUntil([&] { return beats >= 20; }, "the beats while the office is held"));
    EXPECT_FALSE(answered);
    EXPECT_EQ(worker.Pending(), 1);
    office.release();
    EXPECT_TRUE(testsupport::waitUntil([&] { return answered; }, "the answer"));
}

// A request let go of gives no answer. One still waiting in the queue never reaches the office; the one
// under way is abandoned once the grace has passed, and the next one runs.
TEST_F(DocumentServerWorkerTest, ACancelledRequestGivesNoAnswerAndAHungOneIsAbandonedAfterTheGrace)
{
    TDocumentServerWorker worker(office);
    office.blockOn("DocumentsOpenOld");
    QStringList answers;
    const uint64_t hung = worker.Post(
        &context, [](TWordApplication& server) { server.DocumentsOpenOld("/nowhere.doc", {}); },
        [&](std::exception_ptr) { answers << "hung"; });
    const uint64_t queued = worker.Post(
        &context, [](TWordApplication& server) { server.DocumentsAddOld(); },
        [&](std::exception_ptr) { answers << "queued"; });
    worker.Post(
        &context, [](TWordApplication& server) { server.SetVisible(false); },
        [&](std::exception_ptr) { answers << "after"; });
    ASSERT_TRUE(office.waitUntilBlocked());
    EXPECT_TRUE(worker.Running(hung));
    QElapsedTimer cancelled;
    cancelled.start();
    worker.Cancel(queued, 0);
    worker.Cancel(hung, 200);
    ASSERT_TRUE(testsupport::waitUntil([&] { return worker.Pending() == 0; }, "the requests done"));
    EXPECT_GE(cancelled.elapsed(), 200);
    EXPECT_EQ(office.abandonedCalls(), 1);
    EXPECT_EQ(answers, QStringList{"after"});
    EXPECT_EQ(office.callsNamed({"DocumentsAddOld"}), QStringList{}) << "skipped";
}

// A request that ends within the grace is not abandoned: only its answer goes.
TEST_F(DocumentServerWorkerTest, ARequestEndingWithinTheGraceIsNotAbandoned)
{
    TDocumentServerWorker worker(office);
    office.blockOn("DocumentsOpenOld");
    bool answered = false;
    const uint64_t request = worker.Post(
        &context, [](TWordApplication& server) { server.DocumentsOpenOld("/nowhere.doc", {}); },
        [&](std::exception_ptr) { answered = true; });
    ASSERT_TRUE(office.waitUntilBlocked());
    worker.Cancel(request, 300);
    office.release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return worker.Pending() == 0; }, "the requests done"));
    // Past the grace, whose timer runs on this thread.
    testsupport::handleTimersDueWithin(std::chrono::milliseconds(600));
    EXPECT_FALSE(answered);
    EXPECT_EQ(office.abandonedCalls(), 0);
}

// The server the worker makes is made, used and ended on its thread; the end lets the requests posted
// before it run, and leaves no thread behind. Answers to a context that has gone are dropped.
TEST(DocumentServerWorker, MakesItsServerOnItsThreadAndEndsItThereAfterThePostedRequests)
{
    testsupport::coreApplication();
    struct ThreadRecordingServer : RecordingWordApplication
    {
        explicit ThreadRecordingServer(QThread** madeOn, QThread** endedOn, QStringList* calls)
            : endedOn_(endedOn), calls_(calls)
        {
            *madeOn = QThread::currentThread();
        }
        ~ThreadRecordingServer() override
        {
            *endedOn_ = QThread::currentThread();
            *calls_ = calls();
        }
        QThread** endedOn_;
        QStringList* calls_;
    };
    QThread* madeOn = nullptr;
    QThread* endedOn = nullptr;
    QStringList calls;
    bool answered = false;
    {
        auto context = std::make_unique<QObject>();
        TDocumentServerWorker worker(
            [&] { return std::make_unique<ThreadRecordingServer>(&madeOn, &endedOn, &calls); });
        worker.Post(context.get(), [](TWordApplication& server) { server.Connect(); });
        worker.Post(
            context.get(), [](TWordApplication& server) { server.SetVisible(false); },
            [&](std::exception_ptr) { answered = true; });
        context.reset();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, (QStringList{"Connect()", "SetVisible(false)"}));
    ASSERT_NE(madeOn, nullptr);
    EXPECT_NE(madeOn, QThread::currentThread());
    EXPECT_EQ(endedOn, madeOn);
    EXPECT_FALSE(answered);
}

} // namespace

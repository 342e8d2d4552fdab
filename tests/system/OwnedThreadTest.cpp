// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QPointer>

#include "system/MessageLog.h"
#include "system/OwnedThread.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// The threads of this process, as the system counts them.
int threadsRunning()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Work that holds the thread as a call on a share that does not answer would, until Release.
struct THold
{
    std::promise<void> Started;
    std::promise<void> Released;
    std::shared_future<void> Release = Released.get_future().share();

    TOwnedThread::TWork work()
    {
        return [this, release = Release] {
            Started.set_value();
            release.wait();
        };
    }
};

// The log the test reads, for the scope of one test.
class ScopedLog
{
public:
    explicit ScopedLog(const QString& name) : path_(testsupport::temporaryDirectory() + "/" + name + ".log")
    {
        QFile::remove(path_);
        RouteMessagesToLog(path_);
    }
    ~ScopedLog() { qInstallMessageHandler(nullptr); }
    QString Text() const
    {
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QString path_;
};

} // namespace

TEST(OwnedThread, RunsTheWorkInOrderOnItsThreadAndAnswersOnTheOwners)
{
    TOwnedThread thread("test worker");
    std::vector<int> done;
    std::atomic<bool> onItsThread{true};
    std::vector<int> answered;
    for (int work = 1; work <= 3; ++work)
        thread.Post([&, work, answer = thread.Answerer()] {
            onItsThread = onItsThread && thread.IsCurrent();
            done.push_back(work);
            answer([&answered, work] { answered.push_back(work); });
        });
    EXPECT_FALSE(thread.IsCurrent());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            QCoreApplication::sendPostedEvents();
            return answered.size() == 3;
        },
        "the three answers"));
    ASSERT_TRUE(thread.End(10s));
    EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(answered, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(onItsThread);
}

// An answer never reaches what is gone: neither the object it was for, nor an owner that has ended its
// thread. Each case holds the work until what it answers is gone, then lets the thread deliver the answer.
TEST(OwnedThread, AnAnswerAfterItsReceiverIsGoneDoesNotRun)
{
    enum class TGone
    {
        TheObjectItIsFor,
        TheThreadsOwner,
    };
    for (const TGone gone : {TGone::TheObjectItIsFor, TGone::TheThreadsOwner}) {
        SCOPED_TRACE(gone == TGone::TheObjectItIsFor ? "the object it is for" : "the thread's owner");
        auto thread = std::make_unique<TOwnedThread>("test worker");
        auto receiver = std::make_unique<QObject>();
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto workDone = std::make_shared<std::promise<void>>();
        THold hold;
        thread->Post(hold.work());
        thread->Post(
            [answer = thread->Answerer(), target = QPointer<QObject>(receiver.get()), answered, workDone] {
                answer([target, answered] {
                    if (target)
                        *answered = true;
                });
                workDone->set_value();
            });
        hold.Started.get_future().wait();
        if (gone == TGone::TheObjectItIsFor) {
            receiver.reset();
            hold.Released.set_value();
            workDone->get_future().wait();
            QCoreApplication::sendPostedEvents();
            EXPECT_FALSE(*answered);
            EXPECT_TRUE(thread->End(10s));
        } else {
            // The end comes while the work is held: the answer it sends then finds no receiver.
            std::future<void> released =
                std::async(std::launch::async, [&hold] { hold.Released.set_value(); });
            EXPECT_TRUE(thread->End(10s));
            released.wait();
            QCoreApplication::sendPostedEvents();
            EXPECT_FALSE(*answered);
        }
    }
}

// A thread that its work keeps busy past the bound (a share that hangs) does not hold its owner: the end
// returns, the log names the thread and what it left, and once the work returns the thread ends by itself.
TEST(OwnedThread, ItsEndWaitsItsBoundThenSaysWhatItLeftAndTheThreadEndsLater)
{
    const ScopedLog log("owned-thread-end");
    const int before = threadsRunning();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    THold hold;
    {
        TOwnedThread thread("test writer");
        thread.SetLongestEnd(50ms);
        thread.Post(hold.work());
        thread.Post([finished] { *finished = true; });
        hold.Started.get_future().wait();
        EXPECT_FALSE(thread.End(50ms, [] { return QStringLiteral("the report of Иванов И.И."); }));
        // Once ended, the thread takes no more work.
        thread.Post([] { ADD_FAILURE() << "work handed over after the end ran"; });
    }
    EXPECT_TRUE(log.Text().contains(QString::fromUtf8(
        "test writer: still busy 50 ms after its end was asked for, left to end with the program: the report "
        "of Иванов И.И.")))
        << log.Text().toStdString();
    EXPECT_FALSE(*finished);
    hold.Released.set_value();
    EXPECT_TRUE(testsupport::waitUntil([&] { return threadsRunning() == before; },
                                       "the threads back to where they were"))
        << threadsRunning() << " threads, " << before << " before";
    EXPECT_TRUE(*finished) << "the work handed over before the end is done once the hold is gone";
}

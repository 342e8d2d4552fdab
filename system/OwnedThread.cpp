// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/OwnedThread.h"

#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

// The owner's end of the answers: a receiver on the owner's thread, gone once End has begun. The thread
// reaches it under the mutex only, so that no answer is posted to a receiver being destroyed.
struct TOwnedThread::TAnswers
{
    std::mutex Mutex;
    QObject* Receiver = nullptr;

    void answer(TWork answer)
    {
        const std::lock_guard lock(Mutex);
        if (Receiver)
            QMetaObject::invokeMethod(Receiver, std::move(answer), Qt::QueuedConnection);
    }
};

TOwnedThread::TOwnedThread(const QString& name)
    : name_(name), thread_(new QThread), worker_(new QObject), answers_(std::make_shared<TAnswers>())
{
    answers_->Receiver = new QObject;
    thread_->setObjectName(name);
    worker_->moveToThread(thread_);
    thread_->start();
}

TOwnedThread::~TOwnedThread()
{
    End(longestEnd_);
}

void TOwnedThread::Post(TWork work)
{
    if (endAsked_) {
        qWarning("%s: work handed over after the thread's end is not done", qUtf8Printable(name_));
        return;
    }
    QMetaObject::invokeMethod(worker_, std::move(work), Qt::QueuedConnection);
}

void TOwnedThread::Answer(TWork answer) const
{
    answers_->answer(std::move(answer));
}

TOwnedThread::TAnswerer TOwnedThread::Answerer() const
{
    return [answers = answers_](TWork answer) { answers->answer(std::move(answer)); };
}

bool TOwnedThread::IsCurrent() const
{
    return thread_ && QThread::currentThread() == thread_;
}

void TOwnedThread::askForTheEnd()
{
    if (std::exchange(endAsked_, true))
        return;
    {
        // Answers not yet run go with their receiver.
        const std::lock_guard lock(answers_->Mutex);
        delete std::exchange(answers_->Receiver, nullptr);
    }
    // After the work posted before; its timers and the like go on their own thread. The thread quits only
    // once the posting has returned: Qt wakes the thread's event dispatcher after it has queued the work,
    // and a thread that ran the work in between would have ended and destroyed its dispatcher under that
    // wake-up (a crash at the end of a loaded program).
    auto posted = std::make_shared<std::promise<void>>();
    QMetaObject::invokeMethod(
        worker_,
        [worker = worker_, postingDone = posted->get_future().share()] {
            qDeleteAll(worker->children());
            postingDone.wait();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    posted->set_value();
}

bool TOwnedThread::WaitForEnd(std::chrono::milliseconds longest)
{
    if (ended_)
        return endedInTime_;
    askForTheEnd();
    return thread_->wait(QDeadlineTimer(longest));
}

bool TOwnedThread::End(std::chrono::milliseconds longest, const std::function<QString()>& whatIsLeft)
{
    if (ended_)
        return endedInTime_;
    ended_ = true;
    askForTheEnd();
    endedInTime_ = thread_->wait(QDeadlineTimer(longest));
    if (endedInTime_) {
        delete worker_;
        delete thread_;
    } else {
        const QString left = whatIsLeft ? whatIsLeft() : QString();
        qWarning("%s: still busy %lld ms after its end was asked for, left to end with the program%s%s",
                 qUtf8Printable(name_), static_cast<long long>(longest.count()), left.isEmpty() ? "" : ": ",
                 qUtf8Printable(left));
        // Should its work ever return, the thread ends, and its objects go as it does.
        QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
        QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
    }
    worker_ = nullptr;
    thread_ = nullptr;
    return endedInTime_;
}

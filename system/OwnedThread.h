// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QString>

class QObject;
class QThread;

// The program's one way of running work off the thread that hands it over: a QThread with an object of its
// own on it (`Worker()`), owned by the one object that uses it, which the program body owns in its turn.
// Nothing is detached, and nothing reaches the owner's objects once they are gone:
// - work goes in by Post and runs on the thread, in its event loop, in the order posted; timers made with
//   Worker() as their context run there too;
// - answers come out by Answer, which runs them on the owner's thread, never on whatever application
//   object is there by then, and never once End has begun: an answer for an object that may go before the
//   owner checks a QPointer to it, made on the owner's thread;
// - the owner ends it by End, after the work posted before, within a bound it states. A thread still busy
//   then (a call on a share that hangs cannot be cancelled) is named in the log with what it left, and let
//   go: the process ends it, or it ends itself should the call ever return. So whatever its work touches
//   is the work's own (held by shared pointers), never the owner's members.
class TOwnedThread
{
public:
    using TWork = std::function<void()>;

    // `name` names the thread for the system's tools and the log.
    explicit TOwnedThread(const QString& name);
    // End(the bound set by SetLongestEnd, 3 s unless set), unless ended before.
    ~TOwnedThread();

    TOwnedThread(const TOwnedThread&) = delete;
    TOwnedThread& operator=(const TOwnedThread&) = delete;

    void SetLongestEnd(std::chrono::milliseconds longest) { longestEnd_ = longest; }

    // From the owner's thread: `work` runs on this thread after the work posted before it.
    void Post(TWork work);
    // From any thread: `answer` runs on the owner's thread, unless End has begun by then.
    void Answer(TWork answer) const;
    // Answer as a function that work keeps: it stays sound after the owner has gone (and answers nothing
    // then).
    using TAnswerer = std::function<void(TWork answer)>;
    TAnswerer Answerer() const;
    // Lives on the thread; the context of timers and queued connections that belong to it. Its children are
    // destroyed on the thread at its end.
    QObject* Worker() const { return worker_; }
    // Whether the calling thread is this one.
    bool IsCurrent() const;

    // Ends the thread once the work posted before has run, waiting `longest` at most; false when it has not
    // ended by then, and the log says so with `whatIsLeft()` (what the work under way was at). From the
    // owner's thread; once only, later calls answer as the first.
    bool End(std::chrono::milliseconds longest, const std::function<QString()>& whatIsLeft = {});
    // Asks for the end as End does and waits `longest` at most for it, letting nothing go: an owner that can
    // cut the work under way short (abandon a call) does so when this is false, then calls End.
    bool WaitForEnd(std::chrono::milliseconds longest);

private:
    struct TAnswers;

    void askForTheEnd();

    QString name_;
    QThread* thread_ = nullptr;
    QObject* worker_ = nullptr;
    std::shared_ptr<TAnswers> answers_;
    std::chrono::milliseconds longestEnd_ = std::chrono::seconds(3);
    bool endAsked_ = false;
    bool ended_ = false;
    bool endedInTime_ = true;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

class QObject;

// Held while a modal window is open: when it goes, the window of `owner` (without one, the window that
// was active before) is active again if still on screen, so that the next key goes where the learner was.
// A window manager gives the focus back to a box's owner at best, and knows of no owner for a window opened
// without one.
class TActiveWindowKeeper
{
public:
    explicit TActiveWindowKeeper(QWidget* owner = nullptr);
    ~TActiveWindowKeeper();
    TActiveWindowKeeper(const TActiveWindowKeeper&) = delete;
    TActiveWindowKeeper& operator=(const TActiveWindowKeeper&) = delete;

private:
    QPointer<QWidget> window_;
};

// Closes every modal window on screen as its close box would (a message box answers its Esc button, an
// input box is cancelled, a form's modal result becomes Cancel), and then runs `then` from the event
// loop, guarded as a handler, once each of them has left its modal loop: the code that opened them has
// gone on by then, so `then` never runs inside a loop that is still ending. A window whose close query
// keeps it open, and a modal window that opens meanwhile, is waited for until it is answered. Nothing
// runs if `context` goes first.
void CloseModalWindowsThen(QObject* context, std::function<void()> then);

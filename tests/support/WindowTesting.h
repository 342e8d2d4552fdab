// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

#include <gtest/gtest.h>

#include <QObject>
#include <QPoint>
#include <QString>

class QWidget;
class TTimer;

namespace testsupport {

// The control named `name` (its member name) in `window`; a missing one fails the test and throws, which
// ends the test rather than crashing it.
template <typename Control = QWidget> Control* findControl(const QObject* window, const QString& name)
{
    Control* control = window->findChild<Control*>(name);
    if (!control) {
        ADD_FAILURE() << "No control \"" << name.toStdString() << "\" of the wanted kind";
        throw std::runtime_error("no control " + name.toStdString());
    }
    return control;
}

// A left click as the user makes it: press and release at `at` (the middle when not given). A disabled
// control ignores it, as it ignores the user.
void mouseClick(QWidget* control, QPoint at = QPoint(-1, -1));
// A key pressed and released in `control`, with the text a keyboard gives it; unhandled, it goes on to the
// control's parents. A shortcut of the control's window comes first, as it does for the user's keys.
void keyClick(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Characters typed into `control`, one key each.
void typeText(QWidget* control, const QString& text);
// A key as the user presses it with `window` on screen: once the events before it have been handled and the
// focus has come to `window` (a window manager gives it a moment after the window shows), into the control
// that has the focus, which must be one of `window`'s within a couple of seconds (else the test fails).
void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The window that takes the keys, once the events before have been handled (a window's activation is
// one of them) and, under a window manager, once a window on screen has them: for a couple of seconds at
// most, while none has or the one that has them has just hidden.
QWidget* activeWindow();
// Shows `window` and handles events until the window system has put it on screen, for a couple of seconds
// at most (a window manager maps a window a moment after show(), and places and sizes it only then);
// returns whether it came.
bool showOnScreen(QWidget* window);
// How long a window manager may take to do what it was asked (activate, map, maximize a window).
inline constexpr int WindowManagerPatienceMs = 2000;
// Handles events for `milliseconds`, timers included: for the benchmarks, where it stands for the time a
// learner reads. A test waits for what it checks instead (WaitUntil.h).
void processEventsFor(int milliseconds);
// Lets `timer` tick once, as the time passing does: handles events, inside whatever modal box is open,
// until its next tick has run. A timer that is off (disabled, or with no interval) never ticks: then nothing
// is waited for, and what a tick would have done has not happened.
[[nodiscard]] testing::AssertionResult letTick(TTimer& timer);

} // namespace testsupport

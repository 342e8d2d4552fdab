// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>

#include <QString>

// Runs an event handler to its end or to its first failure. A failure that escapes the handler (any
// std::exception, the document server's DocumentServerError among them) ends that handler only: the
// default error report shows its words (TApplication::FailureText) in a box titled with the application's
// title, with the error icon and OK, and the program runs on. Qt lets no exception cross its event loop,
// so every handler that a control of the toolkit calls runs in here; window code that must finish a step
// whatever a call does may use it too. Returns whether the handler ran to its end.
bool RunGuarded(const std::function<void()>& handler);

// The default error report of one failure.
void ShowException(const std::exception& failure);

// The words of one failure as the program gives them (TApplication::FailureText), for a window that tells
// it in a place of its own rather than in a box.
QString FailureWords(const std::exception& failure);

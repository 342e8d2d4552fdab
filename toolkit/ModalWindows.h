#pragma once

#include <functional>

class QObject;

// Closes every modal window on screen as its close box would (a message box answers its Esc button, an
// input box is cancelled, a form's modal result becomes Cancel), and then runs `then` from the event
// loop, guarded as a handler, once each of them has left its modal loop: the code that opened them has
// gone on by then, so `then` never runs inside a loop that is still ending. A window whose close query
// keeps it open, and a modal window that opens meanwhile, is waited for until it is answered. Nothing
// runs if `context` goes first.
void CloseModalWindowsThen(QObject* context, std::function<void()> then);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class TForm;
class TTestRun;

// Tells `run` each time the learner leaves `form` for another program or window while it is on screen,
// and comes back. Switching to a box or window of this program's own is not leaving: only the program as a
// whole losing the focus is.
void WatchLeavingTheWindow(TForm& form, TTestRun& run);

// Shows `form` full screen and above other windows at every showing (the system-wide "fullscreen=true").
// It is no lock: the window manager's keys still switch windows, and leaving is counted. Alt+F4 and Esc ask
// the window's own close rules, as its close box would.
void ShowFullScreenAboveOthers(TForm& form);
// A box of the run's own that opens over such a window (the retry dialog) must stand above it too.
void KeepAboveOthers(TForm& form);

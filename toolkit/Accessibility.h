// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's own controls as a screen reader reads them, where Qt's defaults read them wrong: a window
// as a frame, or a dialog when its border is a dialog's, with its caption (Qt takes a plain top-level
// widget for a filler); a glyph button by its caption without the blanks that space it from the glyph; a
// gauge as a progress bar with its value; a label by its caption, and one with the link look as a link
// that can be pressed; the HTML view by its text with each picture's text alternative in its place. Installed
// once, by the first window made; the interfaces of every other control stay Qt's own.
void InstallAccessibleInterfaces();

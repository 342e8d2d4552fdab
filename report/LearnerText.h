// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Text that a learner typed, or that a file in the shared folder says a learner typed, made fit to be shown
// in a table and to name a file: a control character (NUL, BEL, ESC, DEL ...) shows as nothing or as a box,
// and a bidirectional control turns the text after it around on screen, so that "Иванов <U+202E>gnp.exe"
// reads "Иванов exe.png". Neither has a place in a name.

// The longest learner's name or group this program takes; one read from a file is cut to it.
inline constexpr qsizetype MostNameCharacters = 100;

// A file's name, as a test's name or a computer's, is at most 255 bytes, and so at most as many characters.
inline constexpr qsizetype MostFileNameCharacters = 255;

enum class TLineBreaks
{
    AsBlanks,
    Kept, // CR and LF stay, for a text of several lines (the qualitative answer)
};

// The controls U+202A–U+202E and U+2066–U+2069.
bool IsBidirectionalControl(QChar unit);

// `text` without control characters (C0, DEL, C1) and bidirectional controls; a tab, a line break or another
// control that stands for a blank becomes a blank, so that words stay apart.
QString WithoutControlCharacters(const QString& text, TLineBreaks lineBreaks = TLineBreaks::AsBlanks);

// A short text read from a file (a name, a group, a computer's name), as the tables show it: without control
// characters, trimmed, and cut to `mostCharacters` with "…" when longer.
QString ShownShortText(const QString& text, qsizetype mostCharacters = MostNameCharacters);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

// The characters of a document as the word list sees them: one character per position. Paragraph marks
// and the ends of table cells are ParagraphMark, manual line breaks LineBreak, and every object that
// takes one position but shows no text of its own (an inline picture, a field, a footnote anchor) is
// ObjectMark.
namespace wordchars {
inline constexpr char16_t ParagraphMark = u'\r';
inline constexpr char16_t LineBreak = u'\v';
inline constexpr char16_t ObjectMark = u'\uFFFC';
} // namespace wordchars

// One word item: the characters [start, end) of the text it was split from.
struct TWordSpan
{
    int32_t start = 0;
    int32_t end = 0;
};

// A blank as the word items count it: a space of any width, a no-break space or a tab.
bool IsWordBlank(QChar character);

// Splits a document's characters into word items, close to what a word processor counts:
// - a paragraph mark is an item of its own, and so is a line break and an inline object;
// - a run of letters and digits takes the blanks (spaces, tabs, no-break spaces) that follow it;
// - a run of other visible characters ("!!", "**", "?") takes the blanks that follow it;
// - blanks that follow no run (at the start of a paragraph, after an object) form an item of their own.
// The items cover the text without gaps, in order.
std::vector<TWordSpan> SplitWordItems(const QString& characters);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The office writes its HTML pages for web browsers; the HTML view renders a smaller part of HTML and CSS.
// This rewrites what the view would get wrong into what it renders as the office prints it:
// - a floating frame (a span or div with a float or an absolute position and a width), a picture with its
//   caption for one, becomes a block of its own of that width in pixels, so that nothing is drawn over it;
//   a picture sized in per cent of its frame gets its width in pixels, its height following;
// - a picture that the office centres on its line ("absmiddle", as formulas are) is centred there;
// - the items of a numbered list that does not start at 1 get their numbers written out ("10.", "11.");
// - a right-to-left paragraph that the office aligns "left" (its start) is aligned right, and the other
//   way round;
// - characters of the fonts Symbol and Wingdings, as the word processor's inserted symbols are, become
//   the Unicode characters they show, in the page's own font.
// What the view renders well is left as it is, so are pages that the office did not write.
QString NormalizeOfficeHtml(const QString& html);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>

// The office's HTML export writes an object anchored at a character after that character: a floating
// picture, frame or shape at a paragraph's start splits its first word on the page ("Ч<img>то"), one
// anchored after a phrase stands a character late. So, in the document about to be saved as a page, each
// such object is anchored one character earlier, and one at a paragraph's start to its paragraph, which
// the export writes in front of the text. Each keeps its paragraph: the anchor is set to a position of
// the paragraph itself, never left for the office to find from where the object is drawn, which is often
// over a later paragraph. Word files anchor floating objects at characters. No text moves.
void AnchorFloatingObjectsForTheExport(const css::uno::Reference<css::lang::XComponent>& document);

#pragma once

#include <com/sun/star/lang/XComponent.hpp>

// The office's HTML export writes a picture anchored at a character after that character, so a floating
// picture at a paragraph's start splits its first word on the page ("Ч<img>то"). Anchored to the
// paragraph instead it is written in front of the text and floats as before. Word files anchor floating
// pictures at characters. Done to the document that is about to be saved as a page; no text moves.
void AnchorFloatingPicturesToParagraphs(const css::uno::Reference<css::lang::XComponent>& document);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QString>

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

// Word's old equation objects are often floating objects anchored at a character of their sentence. The
// office's HTML export writes a floating object at the start of its paragraph, floated to the left margin:
// out of its sentence ("where  is the average"), and a display equation centred on its own line loses its
// centring. So in the loaded copy an equation is made part of its line at its anchor instead, and one that
// stood centred alone in its paragraph gets that paragraph centred. Done before the document has a view:
// with one, the office would move each to the character that its picture happens to lie over.
// How many equations `document` holds, as the office loaded them.
int32_t EquationCount(const css::uno::Reference<css::lang::XComponent>& document);

void KeepEquationsInTheirLines(const css::uno::Reference<css::lang::XComponent>& document);

// The office's HTML export writes an equation as a GIF of 256 colours at the screen's 96 dots an inch,
// smaller than the equation itself where its frame is larger: blurred on the page, and more so on a screen
// of more dots. So each equation of the document about to be saved as a page is drawn, from the vector
// picture the office keeps of it, at three times that resolution and put in its place as a PNG picture of
// the same size, which the export writes as it is. `context` is the office's; `scratchDirectory` holds the
// pictures on their way. An equation of which the office keeps no picture stays as it is. Either way an
// equation without a title is titled with its formula's text, which the page gives as its alternative text.
void DrawEquationsSharply(const css::uno::Reference<css::lang::XComponent>& document,
                          const css::uno::Reference<css::uno::XComponentContext>& context,
                          const QString& scratchDirectory);

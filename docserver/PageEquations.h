#pragma once

#include <cstdint>

#include <com/sun/star/lang/XComponent.hpp>

// Word's old equation objects are often floating objects anchored at a character of their sentence. The
// office's HTML export writes a floating object at the start of its paragraph, floated to the left margin:
// out of its sentence ("where  is the average"), and a display equation centred on its own line loses its
// centring. So in the loaded copy an equation is made part of its line at its anchor instead, and one that
// stood centred alone in its paragraph gets that paragraph centred. Done before the document has a view:
// with one, the office would move each to the character that its picture happens to lie over.
// How many equations `document` holds, as the office loaded them.
int32_t EquationCount(const css::uno::Reference<css::lang::XComponent>& document);

void KeepEquationsInTheirLines(const css::uno::Reference<css::lang::XComponent>& document);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

// A chart of a Word 2007 document does not survive the office's copy into a page's document: it arrives
// as an empty object, which the HTML export writes as a picture without a file. So every chart of the
// loaded copy is replaced by a picture of it, where the chart stands, with its size, anchor and wrapping:
// in a file of the office's own formats, the picture the office draws of it from its data (the one the file
// kept only where the chart has nothing to draw); in a Word or RTF file, the picture the file kept, made
// from the chart where it kept none. A chart anchored as a character is one position, and so is its
// picture: no position moves. Done once the document's text has been read, before its first copy: the
// office fails to export a Word 2007 document opened read-only once a chart has gone from it, and reading
// the text is such an export. The file itself is never written. A chart of which the office has no picture
// stays as it is. Returns how many charts were replaced; throws a UNO exception when the office fails.
int32_t ReplaceChartsByPictures(const css::uno::Reference<css::lang::XComponent>& document,
                                const css::uno::Reference<css::uno::XComponentContext>& context);

// Puts `picture` in the place of the embedded `object` of `document`, with its size, anchor and wrapping.
void ReplaceObjectByPicture(const css::uno::Reference<css::lang::XComponent>& document,
                            const css::uno::Reference<css::text::XTextContent>& object,
                            const css::uno::Reference<css::graphic::XGraphic>& picture);

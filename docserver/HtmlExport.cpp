// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/HtmlExport.h"

#include <vector>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>

using namespace css;

// Changes the anchors of the objects on the document's draw page that are anchored at a character,
// before the document is exported. One that stands at the start of its paragraph becomes anchored
// at the paragraph, and any other moves one character to the left. The objects are gathered first
// and changed afterwards; a document without a draw page is left as it is.
void AnchorFloatingObjectsForTheExport(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<drawing::XDrawPageSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return;
    const uno::Reference<drawing::XDrawPage> page = supplier->getDrawPage();
    // Taken before any anchor changes, which may reorder the page.
    std::vector<uno::Reference<beans::XPropertySet>> anchoredAtCharacters;
    for (sal_Int32 i = 0; i < page->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> object(page->getByIndex(i), uno::UNO_QUERY);
        if (!object.is() || !object->getPropertySetInfo()->hasPropertyByName("AnchorType"))
            continue;
        // Stands when the value cannot be read as an anchor type, and leaves such an object out.
        text::TextContentAnchorType anchor = text::TextContentAnchorType_AS_CHARACTER;
        object->getPropertyValue("AnchorType") >>= anchor;
        if (anchor == text::TextContentAnchorType_AT_CHARACTER)
            anchoredAtCharacters.push_back(object);
    }
    for (const uno::Reference<beans::XPropertySet>& object : anchoredAtCharacters) {
        const uno::Reference<text::XTextContent> content(object, uno::UNO_QUERY_THROW);
        const uno::Reference<text::XTextRange> anchor = content->getAnchor();
        // The cursor is made by the text that holds the anchor, which need not be the document's
        // body.
        const uno::Reference<text::XParagraphCursor> place(
            anchor->getText()->createTextCursorByRange(anchor->getStart()), uno::UNO_QUERY_THROW);
        // From here a step left would end in the paragraph before.
        if (place->isStartOfParagraph())
            object->setPropertyValue("AnchorType", uno::Any(text::TextContentAnchorType_AT_PARAGRAPH));
        else
            place->goLeft(1, false);
        content->attach(uno::Reference<text::XTextRange>(place, uno::UNO_QUERY_THROW));
    }
}

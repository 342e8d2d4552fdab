/*
 * Walks the shapes of a document's draw page and changes those anchored to a character so that
 * they are anchored to their paragraph, in the document itself. Documents without a draw page are
 * left as they are.
 */
#include "docserver/HtmlExport.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>

using namespace css;

void AnchorFloatingPicturesToParagraphs(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<drawing::XDrawPageSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return;
    const uno::Reference<drawing::XDrawPage> page = supplier->getDrawPage();
    for (sal_Int32 i = 0; i < page->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> shape(page->getByIndex(i), uno::UNO_QUERY);
        if (!shape.is() || !shape->getPropertySetInfo()->hasPropertyByName("AnchorType"))
            continue;
        // This start value stays when the property cannot be read as an anchor type, and the shape
        // is then left alone.
        text::TextContentAnchorType anchor = text::TextContentAnchorType_AS_CHARACTER;
        shape->getPropertyValue("AnchorType") >>= anchor;
        if (anchor == text::TextContentAnchorType_AT_CHARACTER)
            shape->setPropertyValue("AnchorType", uno::Any(text::TextContentAnchorType_AT_PARAGRAPH));
    }
}

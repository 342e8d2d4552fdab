#include "docserver/PageEquations.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/text/HoriOrientation.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/VertOrientation.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextEmbeddedObjectsSupplier.hpp>

using namespace css;
using rtl::OUString;

namespace {

// The office's own formulas (Word's equations become these on load), and Word's equation editor and
// MathType objects that the office keeps as they are.
bool isEquationClass(const OUString& classId)
{
    return classId.equalsIgnoreAsciiCase("078B7ABA-54FC-457F-8551-6147e776a997") ||
           classId.equalsIgnoreAsciiCase("0002CE02-0000-0000-C000-000000000046") ||
           classId.equalsIgnoreAsciiCase("0002CE03-0000-0000-C000-000000000046");
}

// Whether the paragraph that `object` is anchored in holds nothing but objects.
bool aloneInParagraph(const uno::Reference<text::XTextContent>& object)
{
    const uno::Reference<text::XTextRange> anchor = object->getAnchor();
    const uno::Reference<text::XParagraphCursor> paragraph(anchor->getText()->createTextCursorByRange(anchor),
                                                           uno::UNO_QUERY_THROW);
    paragraph->gotoStartOfParagraph(false);
    paragraph->gotoEndOfParagraph(true);
    return paragraph->getString().trim().isEmpty();
}

void centreParagraphOf(const uno::Reference<text::XTextContent>& object)
{
    const uno::Reference<text::XTextRange> anchor = object->getAnchor();
    const uno::Reference<beans::XPropertySet> paragraph(anchor->getText()->createTextCursorByRange(anchor),
                                                        uno::UNO_QUERY_THROW);
    paragraph->setPropertyValue("ParaAdjust",
                                uno::Any(static_cast<sal_Int16>(style::ParagraphAdjust_CENTER)));
}

// The document's embedded objects: formulas, charts, other objects.
uno::Reference<container::XIndexAccess> embeddedObjects(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<text::XTextEmbeddedObjectsSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return {};
    return uno::Reference<container::XIndexAccess>(supplier->getEmbeddedObjects(), uno::UNO_QUERY_THROW);
}

bool isEquation(const uno::Reference<beans::XPropertySet>& object)
{
    OUString classId;
    object->getPropertyValue("CLSID") >>= classId;
    return isEquationClass(classId);
}

} // namespace

int32_t EquationCount(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<container::XIndexAccess> objects = embeddedObjects(document);
    int32_t count = 0;
    for (sal_Int32 i = 0; objects.is() && i < objects->getCount(); ++i)
        if (isEquation(uno::Reference<beans::XPropertySet>(objects->getByIndex(i), uno::UNO_QUERY_THROW)))
            ++count;
    return count;
}

void KeepEquationsInTheirLines(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<container::XIndexAccess> objects = embeddedObjects(document);
    for (sal_Int32 i = 0; objects.is() && i < objects->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> object(objects->getByIndex(i), uno::UNO_QUERY_THROW);
        text::TextContentAnchorType anchor = text::TextContentAnchorType_AS_CHARACTER;
        object->getPropertyValue("AnchorType") >>= anchor;
        if (!isEquation(object) || (anchor != text::TextContentAnchorType_AT_CHARACTER &&
                                    anchor != text::TextContentAnchorType_AT_PARAGRAPH))
            continue;
        sal_Int16 horizontal = text::HoriOrientation::NONE;
        object->getPropertyValue("HoriOrient") >>= horizontal;
        const uno::Reference<text::XTextContent> content(object, uno::UNO_QUERY_THROW);
        if (horizontal == text::HoriOrientation::CENTER && aloneInParagraph(content))
            centreParagraphOf(content);
        object->setPropertyValue("AnchorType", uno::Any(text::TextContentAnchorType_AS_CHARACTER));
        object->setPropertyValue("VertOrient", uno::Any(text::VertOrientation::CHAR_CENTER));
    }
}

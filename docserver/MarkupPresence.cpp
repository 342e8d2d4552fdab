// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/MarkupPresence.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/XAutoStyle.hpp>
#include <com/sun/star/style/XAutoStylesSupplier.hpp>
#include <com/sun/star/style/XStyle.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XTextEmbeddedObjectsSupplier.hpp>

using namespace css;

namespace {

const rtl::OUString Escapement = "CharEscapement";

// The value is a signed percentage, above 0 for superscript and below 0 for subscript, so both
// count. A void value or one of another type fails to convert and counts as not raised.
bool raises(const uno::Any& escapement)
{
    sal_Int16 percent = 0;
    return (escapement >>= percent) && percent != 0;
}

// The automatic styles of characters and of paragraphs, which hold the text's direct formatting.
bool automaticStylesRaise(const uno::Reference<lang::XComponent>& document)
{
    // Looks through the property list of each automatic style and stops at the first that raises
    // or lowers text. A family that the document does not offer is skipped, as getByName would
    // throw for it.
    const uno::Reference<style::XAutoStylesSupplier> supplier(document, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XNameAccess> families(supplier->getAutoStyles(), uno::UNO_QUERY_THROW);
    for (const char* family : {"CharacterStyles", "ParagraphStyles"}) {
        if (!families->hasByName(rtl::OUString::createFromAscii(family)))
            continue;
        const uno::Reference<container::XEnumerationAccess> styles(
            families->getByName(rtl::OUString::createFromAscii(family)), uno::UNO_QUERY_THROW);
        const uno::Reference<container::XEnumeration> each = styles->createEnumeration();
        while (each->hasMoreElements()) {
            const uno::Reference<style::XAutoStyle> style(each->nextElement(), uno::UNO_QUERY_THROW);
            for (const beans::PropertyValue& property : style->getProperties())
                if (property.Name == Escapement && raises(property.Value))
                    return true;
        }
    }
    return false;
}

// The named styles of characters and paragraphs that the document uses, with what they inherit.
bool stylesInUseRaise(const uno::Reference<lang::XComponent>& document)
{
    // Asks each style for the property's value instead of listing its properties, so a value that
    // comes from a parent style is seen as well.
    const uno::Reference<style::XStyleFamiliesSupplier> supplier(document, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XNameAccess> families = supplier->getStyleFamilies();
    for (const char* family : {"CharacterStyles", "ParagraphStyles"}) {
        const uno::Reference<container::XNameAccess> styles(
            families->getByName(rtl::OUString::createFromAscii(family)), uno::UNO_QUERY_THROW);
        for (const rtl::OUString& name : styles->getElementNames()) {
            const uno::Reference<style::XStyle> style(styles->getByName(name), uno::UNO_QUERY_THROW);
            // A style that is defined but not applied changes no text. Without this test its mere
            // presence would make the answer true.
            if (!style->isInUse())
                continue;
            const uno::Reference<beans::XPropertySet> properties(style, uno::UNO_QUERY_THROW);
            if (raises(properties->getPropertyValue(Escapement)))
                return true;
        }
    }
    return false;
}

} // namespace

// Errs towards true: an embedded object of whatever kind is enough, formula or not, and so is a
// single style with raised or lowered characters. False means that none of the three checks found
// anything. The checks run in order and stop at the first hit, so the styles are not walked when
// there are embedded objects. A null document, or one lacking a queried interface, throws.
bool MayHoldScriptsOrFormulas(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<text::XTextEmbeddedObjectsSupplier> objects(document, uno::UNO_QUERY_THROW);
    if (objects->getEmbeddedObjects()->hasElements())
        return true;
    return automaticStylesRaise(document) || stylesInUseRaise(document);
}

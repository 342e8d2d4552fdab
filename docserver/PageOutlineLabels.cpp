// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/PageOutlineLabels.h"

#include <algorithm>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexReplace.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/NumberingType.hpp>
#include <com/sun/star/text/XChapterNumberingSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

using namespace css;
using rtl::OUString;

namespace {

// The paragraphs that `range` touches, with nothing for the tables between them.
std::vector<uno::Reference<text::XTextRange>> paragraphsOf(const uno::Reference<text::XTextRange>& range)
{
    // The cursor has to come from the text that holds the range, which may be a cell or a frame
    // rather than the body.
    const uno::Reference<text::XTextCursor> cursor = range->getText()->createTextCursorByRange(range);
    const uno::Reference<container::XEnumeration> elements =
        uno::Reference<container::XEnumerationAccess>(cursor, uno::UNO_QUERY_THROW)->createEnumeration();
    std::vector<uno::Reference<text::XTextRange>> paragraphs;
    while (elements->hasMoreElements()) {
        const uno::Reference<lang::XServiceInfo> element(elements->nextElement(), uno::UNO_QUERY);
        // Tables are listed among the elements too but do not support this service. Leaving them
        // out makes a position in the result count paragraphs only.
        if (element.is() && element->supportsService("com.sun.star.text.Paragraph"))
            paragraphs.emplace_back(element, uno::UNO_QUERY_THROW);
    }
    return paragraphs;
}

// Empty for a paragraph that shows no number or bullet label.
OUString labelOf(const uno::Reference<text::XTextRange>& paragraph)
{
    OUString label;
    uno::Reference<beans::XPropertySet>(paragraph, uno::UNO_QUERY_THROW)
        ->getPropertyValue("ListLabelString") >>= label;
    return label;
}

} // namespace

bool NumbersItsHeadings(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<text::XChapterNumberingSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return false;
    const uno::Reference<container::XIndexReplace> levels = supplier->getChapterNumberingRules();
    // One level that shows anything is enough for true. A null set of rules ends the loop at once
    // and gives false.
    for (sal_Int32 level = 0; levels.is() && level < levels->getCount(); ++level) {
        uno::Sequence<beans::PropertyValue> properties;
        levels->getByIndex(level) >>= properties;
        for (const beans::PropertyValue& property : properties) {
            // Both are declared afresh for each property, so a value that cannot be extracted
            // never passes for one read earlier.
            sal_Int16 type = style::NumberingType::NUMBER_NONE;
            OUString text;
            // A level without a number still counts when text stands around it: type NUMBER_NONE
            // with the suffix "." gives true, while NUMBER_NONE with empty prefix and suffix does
            // not.
            if ((property.Name == "NumberingType" && (property.Value >>= type) &&
                 type != style::NumberingType::NUMBER_NONE) ||
                ((property.Name == "Prefix" || property.Name == "Suffix") && (property.Value >>= text) &&
                 !text.isEmpty()))
                return true;
        }
    }
    return false;
}

// Paragraphs without a label get an empty entry, which keeps the list in step with the paragraphs.
// WriteMissingLabels pairs the two by position.
std::vector<OUString> ParagraphLabels(const uno::Reference<text::XTextRange>& range)
{
    std::vector<OUString> labels;
    for (const uno::Reference<text::XTextRange>& paragraph : paragraphsOf(range))
        labels.push_back(labelOf(paragraph));
    return labels;
}

bool WriteMissingLabels(const uno::Reference<text::XTextRange>& pasted, const std::vector<OUString>& labels)
{
    const std::vector<uno::Reference<text::XTextRange>> paragraphs = paragraphsOf(pasted);
    // With different counts a label could land on the wrong paragraph, so false is returned before
    // anything is written.
    if (paragraphs.size() != labels.size())
        return false;
    for (size_t n = 0; n < paragraphs.size(); ++n) {
        // Skips paragraphs that had no label and those that still show one, which would otherwise
        // carry it twice.
        if (labels[n].isEmpty() || !labelOf(paragraphs[n]).isEmpty())
            continue;
        const uno::Reference<text::XText> text = paragraphs[n]->getText();
        // Inserted at the start without replacing anything: the label "2.1" before "Motion" gives
        // "2.1 Motion". No paragraph is added, so the remaining pairs still match.
        text->insertString(paragraphs[n]->getStart(), labels[n] + " ", false);
    }
    // Also true when no label had to be written: it means that the paragraphs matched.
    return true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/PrintedReading.h"

#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/XRedlinesSupplier.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>

using namespace css;
using rtl::OUString;

namespace {

// Brings a loaded document to the state in which it prints, by deleting the text of recorded
// deletions and disposing of comments. The recorded changes are listed first, their deletions
// carried out, and the list read again to prove that none is left; only then do the comments go.
// Both lists are taken in full before the document is altered, since altering it would disturb the
// enumerations. All of this works on the document in memory, and nothing here stores it.
std::vector<uno::Reference<beans::XPropertySet>>
recordedChanges(const uno::Reference<lang::XComponent>& document)
{
    std::vector<uno::Reference<beans::XPropertySet>> changes;
    // A document that does not offer this interface counts as one without recorded changes, not as
    // a failure.
    const uno::Reference<document::XRedlinesSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return changes;
    const uno::Reference<container::XEnumeration> redlines = supplier->getRedlines()->createEnumeration();
    while (redlines->hasMoreElements())
        changes.emplace_back(redlines->nextElement(), uno::UNO_QUERY_THROW);
    return changes;
}

bool isDeletion(const uno::Reference<beans::XPropertySet>& change)
{
    // The type stays empty when the property holds no string, and the change is then not taken for
    // a deletion.
    OUString type;
    change->getPropertyValue("RedlineType") >>= type;
    return type == "Delete";
}

// The office's own "accept all" is a command of its view, which a read-only document refuses. Accepting a
// deletion removes its text for good; an insertion or a change of formatting accepted leaves the text as it
// reads already, so only deletions need work.
void acceptDeletions(const uno::Reference<lang::XComponent>& document,
                     const std::vector<uno::Reference<beans::XPropertySet>>& changes)
{
    const uno::Reference<beans::XPropertySet> settings(document, uno::UNO_QUERY_THROW);
    // While changes are being recorded, emptying a range would only record one more deletion and
    // leave the text in place.
    settings->setPropertyValue("RecordChanges", uno::Any(false));
    // The ranges are taken first: the office keeps them in place while the text before them goes.
    std::vector<uno::Reference<text::XTextCursor>> deleted;
    for (const uno::Reference<beans::XPropertySet>& change : changes) {
        if (!isDeletion(change))
            continue;
        uno::Reference<text::XTextRange> start;
        uno::Reference<text::XTextRange> end;
        change->getPropertyValue("RedlineStart") >>= start;
        change->getPropertyValue("RedlineEnd") >>= end;
        // Skipping such a deletion would leave in the text what the print does not show, so the
        // whole reading fails instead.
        if (!start.is() || !end.is())
            throw uno::RuntimeException("a recorded deletion has no range");
        // The cursor is made by the text that holds the range, which need not be the body: a
        // change may lie in a table cell or a footnote.
        const uno::Reference<text::XTextCursor> cursor = start->getText()->createTextCursorByRange(start);
        cursor->gotoRange(end, true);
        deleted.push_back(cursor);
    }
    // Setting an empty string replaces what the cursor spans, which removes it.
    for (const uno::Reference<text::XTextCursor>& cursor : deleted)
        cursor->setString(OUString());
}

std::vector<uno::Reference<lang::XComponent>> commentsOf(const uno::Reference<lang::XComponent>& document)
{
    std::vector<uno::Reference<lang::XComponent>> comments;
    const uno::Reference<text::XTextFieldsSupplier> supplier(document, uno::UNO_QUERY);
    if (!supplier.is())
        return comments;
    const uno::Reference<container::XEnumeration> fields = supplier->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
        // Comments are listed among the document's text fields, beside page numbers, dates and the
        // like, so each is told apart by its service.
        const uno::Reference<lang::XServiceInfo> field(fields->nextElement(), uno::UNO_QUERY);
        if (field.is() && field->supportsService("com.sun.star.text.TextField.Annotation"))
            comments.emplace_back(field, uno::UNO_QUERY_THROW);
    }
    return comments;
}

void removeComments(const uno::Reference<lang::XComponent>& document)
{
    // Removed after the walk: the enumeration is over the fields as they were.
    for (const uno::Reference<lang::XComponent>& comment : commentsOf(document))
        comment->dispose();
}

} // namespace

// Uses the same list that the removal works from, so both agree on what a comment is.
bool HoldsComments(const uno::Reference<lang::XComponent>& document)
{
    return !commentsOf(document).empty();
}

int32_t MakeReadAsPrinted(const uno::Reference<lang::XComponent>& document)
{
    const std::vector<uno::Reference<beans::XPropertySet>> changes = recordedChanges(document);
    if (!changes.empty()) {
        acceptDeletions(document, changes);
        // The changes are read afresh, as the earlier list describes the text before the removal.
        // Insertions and formatting changes may still be listed and are let through.
        for (const uno::Reference<beans::XPropertySet>& left : recordedChanges(document))
            if (isDeletion(left))
                throw uno::RuntimeException("a recorded deletion is left in the text");
    }
    // Comments are removed whether or not there were changes.
    removeComments(document);
    // Counts every kind of change found at the start: two deletions and an insertion give 3,
    // though only the deletions needed work.
    return static_cast<int32_t>(changes.size());
}

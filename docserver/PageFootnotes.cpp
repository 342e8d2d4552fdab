// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/PageFootnotes.h"

#include <algorithm>
#include <utility>

#include <QtGlobal>

#include <com/sun/star/beans/XMultiPropertyStates.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XFootnote.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/uno/Exception.hpp>

#include "docserver/UnoStrings.h"

using namespace css;
using rtl::OUString;

namespace {

// The printed page's footnote rule is a quarter of the text's width.
constexpr double RuleShare = 0.25;
// Superscript as the office writes it: raised automatically, at 58 % of the size.
constexpr sal_Int16 AutomaticSuperscript = 14000;
constexpr sal_Int8 SuperscriptHeight = 58;

uno::Reference<container::XIndexAccess> footnotesOf(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<text::XFootnotesSupplier> supplier(document, uno::UNO_QUERY);
    return supplier.is() ? supplier->getFootnotes() : uno::Reference<container::XIndexAccess>();
}

uno::Reference<container::XEnumeration> bodyElements(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<text::XTextDocument> text(document, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XEnumerationAccess> body(text->getText(), uno::UNO_QUERY_THROW);
    return body->createEnumeration();
}

// The text's width on the page, in hundredths of a millimetre.
sal_Int32 textWidth(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<style::XStyleFamiliesSupplier> styles(document, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XNameAccess> pages(styles->getStyleFamilies()->getByName("PageStyles"),
                                                       uno::UNO_QUERY_THROW);
    const uno::Reference<beans::XPropertySet> page(pages->getByName("Standard"), uno::UNO_QUERY_THROW);
    sal_Int32 width = 0;
    sal_Int32 left = 0;
    sal_Int32 right = 0;
    page->getPropertyValue("Width") >>= width;
    page->getPropertyValue("LeftMargin") >>= left;
    page->getPropertyValue("RightMargin") >>= right;
    return std::max<sal_Int32>(width - left - right, 0);
}

// A new paragraph after the one `cursor` stands at the end of, in `style` and without the direct
// formatting of the one before; the cursor ends up in it. Not raised either: after a paragraph that ends
// with a footnote's mark, raised as a Word 97 file raises it, the new one would take the raise, and all
// that is written in it would stand as a superscript.
void newParagraph(const uno::Reference<text::XText>& text, const uno::Reference<text::XTextCursor>& cursor,
                  const char* style)
{
    text->insertControlCharacter(uno::Reference<text::XTextRange>(cursor.get()),
                                 text::ControlCharacter::PARAGRAPH_BREAK, false);
    uno::Reference<beans::XMultiPropertyStates>(cursor, uno::UNO_QUERY_THROW)->setAllPropertiesToDefault();
    const uno::Reference<beans::XPropertySet> paragraph(cursor, uno::UNO_QUERY_THROW);
    paragraph->setPropertyValue("ParaStyleName", uno::Any(OUString::createFromAscii(style)));
    paragraph->setPropertyValue("CharEscapement", uno::Any(sal_Int16(0)));
    paragraph->setPropertyValue("CharEscapementHeight", uno::Any(sal_Int8(100)));
}

void raise(const uno::Reference<text::XTextRange>& range)
{
    const uno::Reference<beans::XPropertySet> characters(range, uno::UNO_QUERY_THROW);
    characters->setPropertyValue("CharEscapement", uno::Any(AutomaticSuperscript));
    characters->setPropertyValue("CharEscapementHeight", uno::Any(SuperscriptHeight));
}

// Writes `string` at `cursor`, which ends up after it, the first `raised` characters as superscript.
void write(const uno::Reference<text::XText>& text, const uno::Reference<text::XTextCursor>& cursor,
           const OUString& string, sal_Int32 raised = 0)
{
    text->insertString(uno::Reference<text::XTextRange>(cursor.get()), string, true);
    if (raised > 0) {
        const uno::Reference<text::XTextCursor> mark = text->createTextCursorByRange(cursor->getStart());
        mark->goRight(static_cast<sal_Int16>(raised), true);
        raise(uno::Reference<text::XTextRange>(mark.get()));
    }
    cursor->collapseToEnd();
}

// The mark as the text shows it: the number the office counts, or the footnote's own label.
OUString markOf(const uno::Reference<text::XFootnote>& footnote)
{
    const OUString shown = footnote->getAnchor()->getString();
    return shown.isEmpty() ? footnote->getLabel() : shown;
}

// The note's paragraphs as plain text, the first after the mark that `cursor` stands behind.
void writeNoteText(const uno::Reference<text::XText>& text, const uno::Reference<text::XTextCursor>& cursor,
                   const uno::Reference<text::XFootnote>& footnote)
{
    const uno::Reference<container::XEnumeration> paragraphs =
        uno::Reference<container::XEnumerationAccess>(footnote, uno::UNO_QUERY_THROW)->createEnumeration();
    bool first = true;
    while (paragraphs->hasMoreElements()) {
        const uno::Reference<text::XTextRange> paragraph(paragraphs->nextElement(), uno::UNO_QUERY);
        if (!paragraph.is())
            continue;
        if (!first)
            newParagraph(text, cursor, "Footnote");
        write(text, cursor, paragraph->getString());
        first = false;
    }
}

// The note's whole text copied to `cursor` by the office's own transfer, as a piece is copied to a page,
// so that its formulas, pictures and formatting come along; `cursor` ends up after it.
void transferNote(const uno::Reference<frame::XController>& controller,
                  const uno::Reference<text::XTextCursor>& cursor,
                  const uno::Reference<text::XFootnote>& footnote)
{
    const uno::Reference<datatransfer::XTransferableSupplier> transfer(controller, uno::UNO_QUERY_THROW);
    const uno::Reference<text::XTextViewCursor> view =
        uno::Reference<text::XTextViewCursorSupplier>(controller, uno::UNO_QUERY_THROW)->getViewCursor();
    const uno::Reference<text::XText> note(footnote, uno::UNO_QUERY_THROW);
    view->gotoRange(note->getStart(), false);
    view->gotoRange(note->getEnd(), true);
    const uno::Reference<datatransfer::XTransferable> copied = transfer->getTransferable();
    view->gotoRange(cursor->getEnd(), false);
    transfer->insertTransferable(copied);
    cursor->gotoRange(view->getEnd(), false);
}

// The note led by its mark, in paragraphs of the footnotes' style under the ones before it.
void writeNote(const uno::Reference<frame::XController>& controller, const uno::Reference<text::XText>& text,
               const uno::Reference<text::XTextCursor>& cursor,
               const uno::Reference<text::XFootnote>& footnote, const OUString& mark)
{
    newParagraph(text, cursor, "Footnote");
    // A note of a formula alone has no string: only an empty stretch of it has nothing to copy.
    const uno::Reference<text::XText> note(footnote, uno::UNO_QUERY_THROW);
    if (uno::Reference<text::XTextRangeCompare>(note, uno::UNO_QUERY_THROW)
            ->compareRegionStarts(note->getStart(), note->getEnd()) == 0) {
        write(text, cursor, mark, mark.getLength());
        return;
    }
    // The note goes into the empty paragraph, which takes over the note's own paragraph, and its mark in
    // front of it then; a cursor at the end of the paragraph before stays before what is pasted.
    const uno::Reference<text::XTextCursor> markAt = text->createTextCursorByRange(cursor->getStart());
    markAt->goLeft(1, false);
    bool copied = false;
    try {
        transferNote(controller, cursor, footnote);
        copied = true;
    } catch (const lang::DisposedException&) {
        // The office went away: no plain text can be written either, and the caller says so.
        throw;
    } catch (const uno::Exception& error) {
        qWarning("The footnote %s under its piece is plain text, its objects and formatting left out: the "
                 "office did not copy it (%s)",
                 qUtf8Printable(toQString(mark)), qUtf8Printable(toQString(error.Message)));
    }
    if (copied) {
        markAt->goRight(1, false);
        write(text, markAt, mark + " ", mark.getLength());
    } else {
        write(text, cursor, mark + " ", mark.getLength());
        writeNoteText(text, cursor, footnote);
    }
}

// The footnote gives way to its mark, written where it stood.
void leaveMark(const uno::Reference<text::XFootnote>& footnote, const OUString& mark)
{
    const uno::Reference<text::XTextRange> anchor = footnote->getAnchor();
    const uno::Reference<text::XText> text = anchor->getText();
    const uno::Reference<text::XTextCursor> cursor = text->createTextCursorByRange(anchor->getEnd());
    write(text, cursor, mark, mark.getLength());
    text->removeTextContent(uno::Reference<text::XTextContent>(footnote.get()));
}

// A piece's footnotes under a rule after `last`, the piece's last paragraph, each with the mark it had.
void writeUnder(const uno::Reference<lang::XComponent>& document,
                const uno::Reference<frame::XController>& controller,
                const uno::Reference<text::XTextRange>& last,
                const std::vector<std::pair<uno::Reference<text::XFootnote>, OUString>>& footnotes)
{
    const uno::Reference<text::XText> text = last->getText();
    const uno::Reference<text::XTextCursor> cursor = text->createTextCursorByRange(last->getEnd());
    // The export writes an empty paragraph of this style as a rule, as wide as the paragraph.
    newParagraph(text, cursor, "Horizontal Line");
    uno::Reference<beans::XPropertySet>(cursor, uno::UNO_QUERY_THROW)
        ->setPropertyValue("ParaRightMargin",
                           uno::Any(static_cast<sal_Int32>(textWidth(document) * (1.0 - RuleShare))));
    for (const auto& [footnote, mark] : footnotes)
        writeNote(controller, text, cursor, footnote, mark);
    for (const auto& [footnote, mark] : footnotes)
        leaveMark(footnote, mark);
}

bool isParagraph(const uno::Reference<lang::XServiceInfo>& element)
{
    return element.is() && element->supportsService("com.sun.star.text.Paragraph");
}

// Nothing in it, not even a picture.
bool isEmptyParagraph(const uno::Reference<lang::XServiceInfo>& paragraph)
{
    const uno::Reference<container::XEnumeration> portions =
        uno::Reference<container::XEnumerationAccess>(paragraph, uno::UNO_QUERY_THROW)->createEnumeration();
    while (portions->hasMoreElements()) {
        const uno::Reference<beans::XPropertySet> portion(portions->nextElement(), uno::UNO_QUERY_THROW);
        OUString type;
        portion->getPropertyValue("TextPortionType") >>= type;
        if (type != "Text" ||
            !uno::Reference<text::XTextRange>(portion, uno::UNO_QUERY_THROW)->getString().isEmpty())
            return false;
    }
    return true;
}

} // namespace

int32_t FootnoteCount(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<container::XIndexAccess> footnotes = footnotesOf(document);
    return footnotes.is() ? footnotes->getCount() : 0;
}

int32_t BodyElementCount(const uno::Reference<lang::XComponent>& document)
{
    const uno::Reference<container::XEnumeration> elements = bodyElements(document);
    int32_t count = 0;
    for (; elements->hasMoreElements(); elements->nextElement())
        ++count;
    return count;
}

void WriteFootnotesUnderPieces(const uno::Reference<lang::XComponent>& document,
                               const uno::Reference<frame::XController>& controller,
                               const std::vector<TPieceFootnotes>& pieces)
{
    if (pieces.empty())
        return;
    // Both taken before anything changes: the pieces name footnotes and elements as they are now.
    const uno::Reference<container::XIndexAccess> all = footnotesOf(document);
    const sal_Int32 footnoteCount = all->getCount();
    std::vector<uno::Reference<text::XFootnote>> footnotes;
    footnotes.reserve(static_cast<size_t>(footnoteCount));
    for (sal_Int32 i = 0; i < footnoteCount; ++i)
        footnotes.emplace_back(all->getByIndex(i), uno::UNO_QUERY_THROW);
    std::vector<uno::Reference<lang::XServiceInfo>> elements;
    for (const uno::Reference<container::XEnumeration> body = bodyElements(document);
         body->hasMoreElements();)
        elements.emplace_back(body->nextElement(), uno::UNO_QUERY);

    // The marks are read before any footnote goes: the office numbers those left anew.
    std::vector<std::pair<uno::Reference<text::XFootnote>, OUString>> marked;
    marked.reserve(footnotes.size());
    for (const uno::Reference<text::XFootnote>& footnote : footnotes)
        marked.emplace_back(footnote, markOf(footnote));

    for (const TPieceFootnotes& piece : pieces) {
        if (piece.lastElement < 0 || piece.lastElement >= static_cast<int32_t>(elements.size()) ||
            piece.first < 0 || piece.first + piece.count > static_cast<int32_t>(marked.size()))
            continue;
        size_t last = static_cast<size_t>(piece.lastElement);
        // A piece that ends in a table keeps its footnotes at the end of the page.
        if (!isParagraph(elements[last]))
            continue;
        // A piece that ends with its paragraph's end ends in an empty paragraph: the notes go right under the
        // text above it.
        if (last > 0 && isEmptyParagraph(elements[last]) && isParagraph(elements[last - 1]))
            --last;
        writeUnder(document, controller,
                   uno::Reference<text::XTextRange>(elements[last], uno::UNO_QUERY_THROW),
                   {marked.begin() + piece.first, marked.begin() + piece.first + piece.count});
    }
}

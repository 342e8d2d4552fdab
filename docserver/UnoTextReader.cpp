// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/UnoTextReader.h"

#include <algorithm>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPageSupplier.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextFieldsSupplier.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextSection.hpp>
#include <com/sun/star/text/XTextSectionsSupplier.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include "docserver/DocumentServerError.h"
#include "docserver/TableCheck.h"
#include "docserver/UnoStrings.h"
#include "docserver/WordItems.h"

using namespace css;
using rtl::OUString;

namespace {

// Portions that are one position each, whatever they show.
bool isOnePosition(const OUString& type)
{
    // A line break stands in this list beside the objects because it takes one position too;
    // readPortions then gives it its own character. A type that neither this list nor isNoPosition
    // names is measured with a cursor instead, which costs several office calls for each such
    // portion.
    return type == "TextField" || type == "Footnote" || type == "Annotation" || type == "TextFieldStart" ||
           type == "TextFieldEnd" || type == "TextFieldSeparator" || type == "TextFieldStartEnd" ||
           type == "LineBreak";
}

// Marks that take no position.
bool isNoPosition(const OUString& type)
{
    // These add nothing to the paragraph's content, so the text before and after them stays
    // adjacent in the map.
    return type == "Bookmark" || type == "Redline" || type == "SoftPageBreak";
}

// Counts the cursor steps from the portion's start to its end.
int32_t measureSteps(const uno::Reference<text::XTextRange>& portion)
{
    // The cursor must come from the portion's own text, which may be a cell's and not the body's:
    // the office compares only ranges of one text.
    const uno::Reference<text::XText> text = portion->getText();
    const uno::Reference<text::XTextRangeCompare> compare(text, uno::UNO_QUERY_THROW);
    const uno::Reference<text::XTextCursor> cursor = text->createTextCursorByRange(portion->getStart());
    const uno::Reference<text::XTextRange> end = portion->getEnd();
    int32_t steps = 0;
    // compareRegionStarts gives 1 while the cursor stands before the end, 0 on it and -1 past it.
    // A portion whose start is its end thus measures 0, and one that the cursor crosses in a
    // single move measures 1. The limit of 1000 bounds the walk.
    while (compare->compareRegionStarts(uno::Reference<text::XTextRange>(cursor.get()), end) > 0 &&
           steps < 1000) {
        // A refused move ends the count, and the steps made so far are returned.
        if (!cursor->goRight(1, false))
            break;
        ++steps;
    }
    return steps;
}

// Declared ahead because the reading is recursive: a text holds tables, a table's cells hold
// texts, and those may hold tables again.
void readParagraphs(const uno::Reference<text::XText>& text, TTextMap& map, bool withSections);

// Gathers a paragraph's characters from its portions and hands them to the map in one piece. The
// closing mark is not part of them: the caller's endParagraph stands for it.
void readPortions(const uno::Reference<container::XEnumerationAccess>& paragraph, TTextMap& map)
{
    const uno::Reference<container::XEnumeration> portions = paragraph->createEnumeration();
    QString content;
    while (portions->hasMoreElements()) {
        const uno::Reference<text::XTextRange> portion(portions->nextElement(), uno::UNO_QUERY_THROW);
        const uno::Reference<beans::XPropertySet> properties(portion, uno::UNO_QUERY_THROW);
        OUString type;
        // If the property holds no string, the type stays empty, matches none of the known names
        // and the portion is measured.
        properties->getPropertyValue("TextPortionType") >>= type;
        if (type == "Text") {
            // The replacement below is one character for one, so the piece keeps the length that
            // the positions are counted by.
            QString piece = toQString(portion->getString());
            // Inside a paragraph a line feed is a manual line break.
            piece.replace(QChar(u'\n'), QChar(wordchars::LineBreak));
            content += piece;
        } else if (isOnePosition(type)) {
            content += QChar(type == "LineBreak" ? wordchars::LineBreak : wordchars::ObjectMark);
        } else if (!isNoPosition(type)) {
            // Frames (only those anchored as characters take a position), metadata, point marks and
            // whatever a later office adds.
            content += QString(measureSteps(portion), QChar(wordchars::ObjectMark));
        }
    }
    map.addText(content);
}

// Every beginCell is closed by its endCell before the next cell opens, with the cell's whole text
// read in between. A table nested in the cell is therefore complete in the map before the cell
// closes.
void readTable(const uno::Reference<text::XTextTable>& table, TTextMap& map, bool withSections)
{
    const uno::Reference<container::XNamed> named(table, uno::UNO_QUERY_THROW);
    map.beginTable(toQString(named->getName()));
    // The cells that a merged cell covers are not listed: the merged cell tells how many rows it spans.
    for (const OUString& cellName : table->getCellNames()) {
        const uno::Reference<table::XCell> cell = table->getCellByName(cellName);
        // Stays 1 when the property yields no number. A cell merged with the two below it gives 3,
        // and the map needs this because the cursor walks such a cell once in each of its rows.
        sal_Int32 rowSpan = 1;
        uno::Reference<beans::XPropertySet>(cell, uno::UNO_QUERY_THROW)->getPropertyValue("RowSpan") >>=
            rowSpan;
        map.beginCell(toQString(cellName), rowSpan);
        const uno::Reference<text::XText> cellText(cell, uno::UNO_QUERY_THROW);
        readParagraphs(cellText, map, withSections);
        map.endCell();
    }
    map.endTable();
}

// The sections a text's paragraphs stand in, followed as the paragraphs come. Those still open at the
// text's end need no ending: the text is read once.
class OpenSections
{
public:
    // A document without sections is not asked for them paragraph by paragraph.
    OpenSections(const uno::Reference<text::XText>& text, TTextMap& map, bool follow)
        : text_(text), map_(map), follow_(follow)
    {
    }

    // Brings the map's open sections in line with those of the coming paragraph. It has to run
    // before the map's beginParagraph, so that sections open and close between paragraphs and not
    // inside one.
    void enterParagraph(const uno::Reference<beans::XPropertySet>& paragraph)
    {
        if (!follow_)
            return;
        uno::Reference<text::XTextSection> innermost;
        paragraph->getPropertyValue("TextSection") >>= innermost;
        // A paragraph outside all sections gets the same default name that innermost_ starts with,
        // so the paragraphs before the first section return at the comparison below.
        const OUString name =
            innermost.is() ? uno::Reference<container::XNamed>(innermost, uno::UNO_QUERY_THROW)->getName()
                           : OUString();
        if (name == innermost_)
            return;
        // Remembered even if the section turns out to lie around the table and not in this text.
        // The cell's next paragraphs then return early instead of walking up the parents again.
        innermost_ = name;
        // Outermost first; the sections around a table that holds this text are the table's, not the text's.
        std::vector<OUString> chain;
        for (uno::Reference<text::XTextSection> section = innermost; section.is();
             section = section->getParentSection()) {
            // The walk goes outwards, so the first section anchored in another text ends it:
            // whatever encloses that section lies outside this text as well.
            if (section->getAnchor()->getText() != text_)
                break;
            chain.insert(chain.begin(),
                         uno::Reference<container::XNamed>(section, uno::UNO_QUERY_THROW)->getName());
        }
        // Only the part that differs is closed and opened. With A, B, C open and a paragraph in A,
        // D, one section is kept, two are ended and D is begun.
        size_t kept = 0;
        while (kept < open_.size() && kept < chain.size() && open_[kept] == chain[kept])
            ++kept;
        for (size_t index = kept; index < open_.size(); ++index)
            map_.endSection();
        open_.resize(kept);
        for (size_t index = kept; index < chain.size(); ++index) {
            map_.beginSection();
            open_.push_back(chain[index]);
        }
    }

private:
    // Compared with the text of each section's anchor, to tell this text's own sections from those
    // around it.
    uno::Reference<text::XText> text_;
    TTextMap& map_;
    bool follow_;
    // The names of the sections begun in the map and not yet ended, outermost first; it must
    // change together with each beginSection and endSection.
    std::vector<OUString> open_;
    OUString innermost_;
};

void readParagraphs(const uno::Reference<text::XText>& text, TTextMap& map, bool withSections)
{
    const uno::Reference<container::XEnumerationAccess> access(text, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XEnumeration> paragraphs = access->createEnumeration();
    // Each text, the body or a cell, follows its sections with an object of its own, so reading a
    // cell leaves the state of the text around its table untouched.
    OpenSections sections(text, map, withSections);
    while (paragraphs->hasMoreElements()) {
        const uno::Any element = paragraphs->nextElement();
        // A paragraph is recognised by being able to list its portions. UNO_QUERY leaves the
        // reference null where the interface is missing, so the element can then be tried as a
        // table; one that is neither adds nothing to the map.
        const uno::Reference<container::XEnumerationAccess> paragraph(element, uno::UNO_QUERY);
        if (paragraph.is()) {
            sections.enterParagraph(uno::Reference<beans::XPropertySet>(element, uno::UNO_QUERY_THROW));
            map.beginParagraph();
            readPortions(paragraph, map);
            map.endParagraph();
            continue;
        }
        const uno::Reference<text::XTextTable> table(element, uno::UNO_QUERY);
        if (table.is())
            readTable(table, map, withSections);
    }
}

} // namespace

TTextMap ReadTextMap(const uno::Reference<text::XText>& body, bool withSections)
{
    TTextMap map;
    readParagraphs(body, map, withSections);
    map.finish();
    return map;
}

TTextMap ReadBodyPortionByPortion(const uno::Reference<text::XTextDocument>& document,
                                  const QString& documentName)
{
    // Sections are followed only if the document has some, which spares a document without them a
    // property request for each paragraph.
    TTextMap map = ReadTextMap(document->getText(), HoldsSections(document));
    std::optional<size_t> offTable;
    if (!CursorFollowsTheMap(document, map, &offTable))
        throw DocumentServerError(PositionsOffTheCursorError(offTable, map, documentName));
    return map;
}

// Replays the map's moves with a real cursor. If the map counts too many steps, a move is refused;
// if it counts too few, the cursor stops short and the comparison with the body's end fails.
bool BodyStepsMatch(const uno::Reference<text::XText>& body, const TTextMap& map)
{
    const uno::Reference<text::XTextRangeCompare> compare(body, uno::UNO_QUERY_THROW);
    const uno::Reference<text::XTextCursor> cursor = body->createTextCursor();
    cursor->gotoStart(false);
    // goRight takes a 16-bit count, so no single move may exceed 32767.
    for (int32_t move : map.bodyMoves())
        if (!cursor->goRight(static_cast<sal_Int16>(move), false))
            return false;
    return compare->compareRegionEnds(uno::Reference<text::XTextRange>(cursor.get()), body->getEnd()) == 0;
}

bool HoldsSections(const uno::Reference<text::XTextDocument>& document)
{
    const uno::Reference<text::XTextSectionsSupplier> sections(document, uno::UNO_QUERY_THROW);
    return uno::Reference<container::XIndexAccess>(sections->getTextSections(), uno::UNO_QUERY_THROW)
               ->getCount() > 0;
}

// Asks the collections that need only a count first and leaves the fields, which have to be gone
// through one by one, for last.
bool PlainTextCanStandForBody(const uno::Reference<text::XTextDocument>& document)
{
    const uno::Reference<text::XTextTablesSupplier> tables(document, uno::UNO_QUERY_THROW);
    if (uno::Reference<container::XIndexAccess>(tables->getTextTables(), uno::UNO_QUERY_THROW)->getCount() >
        0)
        return false;
    // The cursor's moves stop at the start of a section's paragraph, which the plain text does not show.
    if (HoldsSections(document))
        return false;
    const uno::Reference<text::XFootnotesSupplier> footnotes(document, uno::UNO_QUERY_THROW);
    const uno::Reference<text::XEndnotesSupplier> endnotes(document, uno::UNO_QUERY_THROW);
    if (footnotes->getFootnotes()->getCount() > 0 || endnotes->getEndnotes()->getCount() > 0)
        return false;

    // A page number in a footer is common and harmless: only the body is exported.
    const uno::Reference<text::XText> body = document->getText();
    const uno::Reference<text::XTextFieldsSupplier> fieldsSupplier(document, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XEnumeration> fields =
        fieldsSupplier->getTextFields()->createEnumeration();
    while (fields->hasMoreElements()) {
        const uno::Reference<text::XTextContent> field(fields->nextElement(), uno::UNO_QUERY_THROW);
        // The collection covers the whole document, so the anchor's text decides: a field in a
        // header or footer has another text than the body and does not count.
        if (field->getAnchor()->getText() == body)
            return false;
    }
    return true;
}

int32_t DrawPageShapeCount(const uno::Reference<text::XTextDocument>& document)
{
    // Shapes are counted whatever their anchor and text, so the number can exceed the count of
    // objects that PlainTextBodyObjects lists.
    const uno::Reference<drawing::XDrawPageSupplier> drawPage(document, uno::UNO_QUERY_THROW);
    return uno::Reference<container::XIndexAccess>(drawPage->getDrawPage(), uno::UNO_QUERY_THROW)->getCount();
}

std::optional<std::vector<uno::Reference<text::XTextRange>>>
PlainTextBodyObjects(const uno::Reference<text::XTextDocument>& document)
{
    // The drawing page lists pictures, frames and shapes alike, mostly in the order they were put in; a
    // document whose inline objects are listed out of order is left to the slower ways.
    std::vector<uno::Reference<text::XTextRange>> objects;
    const uno::Reference<text::XText> body = document->getText();
    const uno::Reference<text::XTextRangeCompare> compare(body, uno::UNO_QUERY_THROW);
    const uno::Reference<drawing::XDrawPageSupplier> drawPage(document, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XIndexAccess> shapes(drawPage->getDrawPage(), uno::UNO_QUERY_THROW);
    for (sal_Int32 index = 0; index < shapes->getCount(); ++index) {
        const uno::Any shape = shapes->getByIndex(index);
        // A shape whose anchor type cannot be read keeps this value and is passed over like a
        // floating one.
        text::TextContentAnchorType anchorType = text::TextContentAnchorType_AT_PARAGRAPH;
        uno::Reference<beans::XPropertySet>(shape, uno::UNO_QUERY_THROW)->getPropertyValue("AnchorType") >>=
            anchorType;
        if (anchorType != text::TextContentAnchorType_AS_CHARACTER)
            continue;
        const uno::Reference<text::XTextRange> anchor =
            uno::Reference<text::XTextContent>(shape, uno::UNO_QUERY_THROW)->getAnchor();
        // Objects in headers, footers or frames belong to other texts. They have to be dropped
        // before the comparison below, which works only within the body.
        if (anchor->getText() != body)
            continue;
        // 1 means that the previous object starts before this one. Objects met at 5, 9 and 7 fail
        // at the third and give nothing at all, which differs from an empty list: that says the
        // body has no inline objects.
        if (!objects.empty() && compare->compareRegionStarts(objects.back(), anchor) != 1)
            return std::nullopt;
        objects.push_back(anchor);
    }
    return objects;
}

// An object adds nothing to the cursor's string. With a body of "ab", a picture, "cd" and another
// picture the offsets are 2 and 4, while the pictures' positions in a map are 2 and 5.
std::vector<int32_t> PlainTextOffsets(const uno::Reference<text::XText>& body,
                                      const std::vector<uno::Reference<text::XTextRange>>& objects)
{
    // The text between two objects is short: read piece by piece, the whole body is read once.
    std::vector<int32_t> offsets;
    offsets.reserve(objects.size());
    const uno::Reference<text::XTextCursor> cursor = body->createTextCursor();
    cursor->gotoStart(false);
    int32_t before = 0;
    for (const uno::Reference<text::XTextRange>& object : objects) {
        // Selects from the previous object's start to this one's, so only the text between them is
        // fetched. This relies on document order: an object out of order would select backwards
        // and still add to the sum.
        cursor->gotoRange(object->getStart(), true);
        before += cursor->getString().getLength();
        offsets.push_back(before);
        // Without this the selection would keep its old start, and the next round would count the
        // earlier text again.
        cursor->collapseToEnd();
    }
    return offsets;
}

bool BodyStepsMatch(const uno::Reference<text::XText>& body, const TTextMap& map,
                    const std::vector<uno::Reference<text::XTextRange>>& objects)
{
    if (objects.empty())
        return BodyStepsMatch(body, map);
    // One walk through the body, stopping at every object mark on the way to the end.
    const uno::Reference<text::XTextRangeCompare> compare(body, uno::UNO_QUERY_THROW);
    const uno::Reference<text::XTextCursor> cursor = body->createTextCursor();
    cursor->gotoStart(false);
    // Moves the cursor on from step `at` to `step` and updates `at` only once all moves succeed.
    // Each call costs just the stretch between two marks, and the steps asked for must not
    // decrease.
    const auto moveTo = [&](int32_t& at, int32_t step) {
        for (int32_t move : map.bodyMovesBetween(at, step))
            if (!cursor->goRight(static_cast<sal_Int16>(move), false))
                return false;
        at = step;
        return true;
    };
    const QString& characters = map.characters();
    int32_t at = 0;
    size_t next = 0;
    for (int32_t position = 0; position < map.length(); ++position) {
        if (characters[position] != QChar(wordchars::ObjectMark))
            continue;
        // The order of the tests matters: a mark with no object left fails before `objects` is
        // indexed, and the cursor has to reach the mark before it is compared. With marks at 2 and
        // 4 the cursor goes to step 2, meets the first object, then goes on to 4 for the second.
        // Objects left over after the last mark fail in the final test.
        if (next == objects.size() || !moveTo(at, position) ||
            compare->compareRegionStarts(uno::Reference<text::XTextRange>(cursor.get()), objects[next++]) !=
                0)
            return false;
    }
    // Without tables the steps are the positions, the body's last mark none of them.
    return next == objects.size() && moveTo(at, std::max(0, map.length() - 1)) &&
           compare->compareRegionEnds(uno::Reference<text::XTextRange>(cursor.get()), body->getEnd()) == 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/TableCheck.h"

#include <vector>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>

#include "docserver/UnoStrings.h"

using namespace css;

namespace {

// The paragraphs around each run of tables of a text, as the office has them, a run that opens the text
// (and lies before the cursor's start) left out; none after a run that ends the text.
struct OfficeTableRun
{
    uno::Reference<text::XTextRange> paragraphBefore;
    uno::Reference<text::XTextRange> paragraphAfter;
};

std::vector<OfficeTableRun> officeTableRuns(const uno::Reference<text::XText>& text)
{
    std::vector<OfficeTableRun> runs;
    const uno::Reference<container::XEnumerationAccess> access(text, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XEnumeration> elements = access->createEnumeration();
    uno::Reference<text::XTextRange> previous;
    bool inRun = false;
    while (elements->hasMoreElements()) {
        const uno::Any element = elements->nextElement();
        if (uno::Reference<text::XTextTable>(element, uno::UNO_QUERY).is()) {
            if (!inRun && previous.is())
                runs.push_back({previous, {}});
            inRun = true;
            continue;
        }
        const uno::Reference<text::XTextRange> paragraph(element, uno::UNO_QUERY);
        if (inRun && !runs.empty() && !runs.back().paragraphAfter.is() && previous.is())
            runs.back().paragraphAfter = paragraph;
        previous = paragraph;
        inRun = false;
    }
    return runs;
}

class Follower
{
public:
    Follower(const uno::Reference<text::XTextDocument>& document, TTextMap& map)
        : tables_(uno::Reference<text::XTextTablesSupplier>(document, uno::UNO_QUERY_THROW)->getTextTables()),
          map_(map)
    {
    }

    // Whether the cursor follows the map through `text`; where it fails on a table's cells, `offTable`
    // names the table.
    bool follows(const uno::Reference<text::XText>& text, const TTextMap::TextName& name, QString& offTable)
    {
        const std::vector<TTextMap::TableRun> runs = map_.tableRuns(name);
        const bool endsWithTables = !runs.empty() && runs.back().endsText;
        if (!endsWithTables && landsAtEnd(text, map_.movesToEnd(name)))
            return true;
        const std::vector<OfficeTableRun> office = officeTableRuns(text);
        if (runs.size() != office.size())
            return false;
        for (size_t index = 0; index < runs.size(); ++index) {
            // Stepped over, a run would take the cursor to the paragraph after it whatever came before, so
            // the text up to it is checked first.
            if (!reaches(text, name, runs[index].start - 1, office[index].paragraphBefore->getEnd()))
                return false;
            // A run that ends the text cannot be crossed: its cells are checked whatever the count.
            if (office[index].paragraphAfter.is() &&
                crossedAsCounted(text, name, runs[index].end, office[index].paragraphAfter))
                continue;
            for (const QString& table : runs[index].tables) {
                const uno::Reference<text::XTextTable> office(tables_->getByName(toOUString(table)),
                                                              uno::UNO_QUERY_THROW);
                for (const QString& cell : map_.cellsOf(table)) {
                    const uno::Reference<text::XText> cellText(office->getCellByName(toOUString(cell)),
                                                               uno::UNO_QUERY_THROW);
                    QString inner;
                    if (!follows(cellText, {table, cell}, inner)) {
                        offTable = table;
                        return false;
                    }
                }
                map_.stepOverTable(table);
            }
        }
        // Before tables that end the text the cursor has already been found where its moves end.
        return endsWithTables || landsAtEnd(text, map_.movesToEnd(name));
    }

private:
    static bool moveBy(const uno::Reference<text::XTextCursor>& cursor, const std::vector<int32_t>& moves)
    {
        for (int32_t steps : moves)
            if (!cursor->goRight(static_cast<sal_Int16>(steps), false))
                return false;
        return true;
    }

    static bool landsAtEnd(const uno::Reference<text::XText>& text, const std::vector<int32_t>& moves)
    {
        const uno::Reference<text::XTextCursor> cursor = text->createTextCursor();
        cursor->gotoStart(false);
        const uno::Reference<text::XTextRangeCompare> compare(text, uno::UNO_QUERY_THROW);
        return moveBy(cursor, moves) &&
               compare->compareRegionEnds(uno::Reference<text::XTextRange>(cursor.get()), text->getEnd()) ==
                   0;
    }

    bool reaches(const uno::Reference<text::XText>& text, const TTextMap::TextName& name, int32_t position,
                 const uno::Reference<text::XTextRange>& expected)
    {
        const uno::Reference<text::XTextCursor> cursor = text->createTextCursor();
        cursor->gotoStart(false);
        const uno::Reference<text::XTextRangeCompare> compare(text, uno::UNO_QUERY_THROW);
        return moveBy(cursor, map_.movesTo(name, position)) &&
               compare->compareRegionStarts(uno::Reference<text::XTextRange>(cursor.get()), expected) == 0;
    }

    // Whether the map's moves from the text's start to one step past the run (`runEnd` being the start of
    // `paragraphAfter`) end there. A move that ends inside a table ends right after it, so the step past
    // shows a run that takes more steps than counted as well as one that takes fewer.
    bool crossedAsCounted(const uno::Reference<text::XText>& text, const TTextMap::TextName& name,
                          int32_t runEnd, const uno::Reference<text::XTextRange>& paragraphAfter)
    {
        const uno::Reference<text::XTextCursor> expected =
            text->createTextCursorByRange(paragraphAfter->getStart());
        const int32_t past = expected->goRight(1, false) ? 1 : 0;
        const uno::Reference<text::XTextCursor> cursor = text->createTextCursor();
        cursor->gotoStart(false);
        const uno::Reference<text::XTextRangeCompare> compare(text, uno::UNO_QUERY_THROW);
        return moveBy(cursor, map_.movesTo(name, runEnd + past)) &&
               compare->compareRegionStarts(uno::Reference<text::XTextRange>(cursor.get()),
                                            uno::Reference<text::XTextRange>(expected.get())) == 0;
    }

    uno::Reference<container::XNameAccess> tables_;
    TTextMap& map_;
};

QString firstWords(const TTextMap& map, const TTextMap::TableSpan& table)
{
    constexpr int MaxLength = 40;
    QString text = map.plainText(table.start, table.end);
    text.replace(QChar(wordchars::ParagraphMark), QChar(u' '));
    text.replace(QChar(wordchars::LineBreak), QChar(u' '));
    text = text.simplified();
    if (text.size() > MaxLength) {
        const qsizetype wordEnd = text.lastIndexOf(QChar(u' '), MaxLength);
        text = text.left(wordEnd > 0 ? wordEnd : MaxLength) + QString::fromUtf8("…");
    }
    return text;
}

} // namespace

bool CursorFollowsTheMap(const uno::Reference<text::XTextDocument>& document, TTextMap& map,
                         std::optional<size_t>* offTable)
{
    QString table;
    if (Follower(document, map).follows(document->getText(), {}, table))
        return true;
    if (offTable) {
        offTable->reset();
        const std::vector<TTextMap::TableSpan> tables = map.bodyTables();
        for (size_t index = 0; index < tables.size(); ++index)
            if (!table.isEmpty() && tables[index].name == table)
                *offTable = index;
    }
    return false;
}

TError PositionsOffTheCursorError(std::optional<size_t> offTable, const TTextMap& map,
                                  const QString& documentName)
{
    TError error = ErrorOf(TErrorKind::PositionsOffTheCursor, documentName);
    if (!offTable || *offTable >= map.bodyTables().size())
        return error;
    error.Numbers = {static_cast<qint64>(*offTable)};
    error.Quote = firstWords(map, map.bodyTables()[*offTable]);
    return error;
}

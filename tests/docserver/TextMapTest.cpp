// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "docserver/TextMap.h"
#include "tests/support/QtPrinters.h"

namespace {

// The end of a paragraph adds its mark, so "AB" takes three positions.
void paragraph(TTextMap& map, const QString& text)
{
    map.beginParagraph();
    map.addText(text);
    map.endParagraph();
}

// "AB" | table [c1 | c2] | "XY" | "E": positions 0-2 AB¶, 3-5 c1¶, 6-8 c2¶, 9-11 XY¶, 12-13 E¶.
TTextMap tableMap()
{
    TTextMap map;
    paragraph(map, "AB");
    map.beginTable("Table1");
    map.beginCell("A1");
    paragraph(map, "c1");
    map.endCell();
    map.beginCell("B1");
    paragraph(map, "c2");
    map.endCell();
    map.endTable();
    paragraph(map, "XY");
    paragraph(map, "E");
    map.finish();
    return map;
}

// One range and what resolve() must make of it. With an empty path the steps count from the start
// of the document, otherwise from the start of the cell.
struct Resolution
{
    const char* name;
    int32_t start;
    int32_t end;
    QStringList path; // table/cell pairs
    int32_t startStep;
    int32_t endStep;
    // What the selection takes in, as document positions.
    int32_t coveredStart;
    // Exclusive, like `end`. It can lie beyond it when the selection has to take in a whole table.
    int32_t coveredEnd;
};

struct Moves
{
    const char* name;
    int32_t start;
    int32_t end;
    std::vector<int32_t> startMoves;
    std::vector<int32_t> endMoves;
};

// The moves that take a cursor from its text's start to the target's start.
std::vector<int32_t> startMovesOf(const TTextMap& map, const TTextTarget& target)
{
    return map.movesBetween(target.path, 0, target.startStep);
}

void expectMoves(const TTextMap& map, std::initializer_list<Moves> cases)
{
    for (const Moves& item : cases) {
        SCOPED_TRACE(item.name);
        const TTextTarget target = map.resolve(item.start, item.end);
        EXPECT_EQ(startMovesOf(map, target), item.startMoves);
        EXPECT_EQ(target.endMoves, item.endMoves);
    }
}

TEST(TextMapTest, CharactersAndBodySteps)
{
    const TTextMap map = tableMap();
    EXPECT_EQ(map.characters(), "AB\rc1\rc2\rXY\rE\r");
    // There are 14 characters, but the cursor cannot step over the last mark, which leaves 13.
    EXPECT_EQ(map.bodyMoves(), std::vector<int32_t>{13});
    EXPECT_EQ(map.plainText(0, 6), "AB\rc1\r");
}

TEST(TextMapTest, ResolvesRangesAroundAndInsideTables)
{
    const TTextMap map = tableMap();
    // A range that leaves a cell widens to the whole table: 4 to 7 starts at 2, before the mark
    // ahead of the table, and covers up to 9. A range within one cell stays there: 3 to 5 becomes
    // steps 0 to 2 in A1.
    const Resolution cases[] = {
        {"within a paragraph", 0, 2, {}, 0, 2, 0, 2},
        {"a paragraph with its mark", 9, 12, {}, 9, 12, 9, 12},
        {"the mark before a table is left out with it", 0, 3, {}, 0, 2, 0, 2},
        {"from before a table to after it", 0, 11, {}, 0, 11, 0, 11},
        {"ending inside a table ends after it", 0, 4, {}, 0, 4, 0, 9},
        {"starting inside a table starts before its mark", 4, 11, {}, 2, 11, 2, 11},
        {"from one cell into the next takes the table", 4, 7, {}, 2, 7, 2, 9},
        {"inside one cell", 3, 5, {"Table1", "A1"}, 0, 2, 3, 5},
        {"a whole cell with its end mark", 6, 9, {"Table1", "B1"}, 0, 2, 6, 9},
        {"the last mark of the document is no step", 12, 14, {}, 12, 13, 12, 14},
        {"clamped to the document", -5, 100, {}, 0, 13, 0, 14},
    };
    for (const Resolution& item : cases) {
        SCOPED_TRACE(item.name);
        const TTextTarget target = map.resolve(item.start, item.end);
        QStringList path;
        for (const TTextTarget::CellStep& step : target.path)
            path << step.table << step.cell;
        EXPECT_EQ(path, item.path);
        EXPECT_EQ(target.startStep, item.startStep);
        EXPECT_EQ(target.endStep, item.endStep);
        EXPECT_EQ(target.coveredStart, item.coveredStart);
        EXPECT_EQ(target.coveredEnd, item.coveredEnd);
    }
}

TEST(TextMapTest, LongMovesNeverEndInsideATable)
{
    TTextMap map;
    paragraph(map, QString(31990, 'a'));
    map.beginTable("Table1");
    map.beginCell("A1");
    paragraph(map, QString(100, 'c'));
    map.endCell();
    map.endTable();
    paragraph(map, QString(40000, 'b'));
    map.finish();
    // 0-31991 the first paragraph, 31991-32092 the table, then the last paragraph.
    const TTextTarget target = map.resolve(60000, 60010);
    EXPECT_EQ(startMovesOf(map, target), (std::vector<int32_t>{31990, 28010}));
    EXPECT_EQ(target.endMoves, std::vector<int32_t>{10});
}

// "AB" | table [m merged down over two rows | x, y] | "XY" | "E": positions 0-2 AB¶, 3-4 m¶, 5-6 x¶,
// 7-8 y¶, 9-11 XY¶, 12-13 E¶. The cursor walks "m¶" in both rows: the table takes 8 steps for 6 positions.
TEST(TextMapTest, ACellMergedDownIsSteppedOverInEachOfItsRows)
{
    TTextMap map;
    paragraph(map, "AB");
    map.beginTable("Table1");
    map.beginCell("A1", 2);
    paragraph(map, "m");
    map.endCell();
    map.beginCell("B1");
    paragraph(map, "x");
    map.endCell();
    map.beginCell("B2");
    paragraph(map, "y");
    map.endCell();
    map.endTable();
    paragraph(map, "XY");
    paragraph(map, "E");
    map.finish();
    EXPECT_EQ(map.characters(), "AB\rm\rx\ry\rXY\rE\r");
    EXPECT_EQ(map.bodyMoves(), std::vector<int32_t>{15});

    expectMoves(map, {
                         {"from before the table to after it", 0, 11, {}, {13}},
                         {"after the table", 10, 11, {12}, {1}},
                         {"from one cell into the next ends after the table", 4, 7, {2}, {5}},
                         {"inside the merged cell", 3, 4, {}, {1}},
                     });
    ASSERT_EQ(map.bodyTables().size(), 1u);
    EXPECT_EQ(map.bodyTables()[0].start, 3);
    EXPECT_EQ(map.bodyTables()[0].end, 9);
}

TEST(TextMapTest, LongMovesCountAMergedCellInEachOfItsRows)
{
    TTextMap map;
    paragraph(map, QString(31980, 'a'));
    map.beginTable("Table1");
    map.beginCell("A1", 3);
    paragraph(map, QString(10, 'c'));
    map.endCell();
    for (const char* name : {"B1", "B2", "B3"}) {
        map.beginCell(name);
        paragraph(map, "d");
        map.endCell();
    }
    map.endTable();
    paragraph(map, QString(40000, 'b'));
    map.finish();
    // 0-31980 the first paragraph, 31981-31998 the table (39 steps), then the last paragraph.
    const TTextTarget target = map.resolve(60000, 60010);
    EXPECT_EQ(startMovesOf(map, target), (std::vector<int32_t>{31980, 28042}));
    EXPECT_EQ(target.endMoves, std::vector<int32_t>{10});
}

TEST(TextMapTest, TableOpeningTheDocumentCannotBeReachedByTheCursor)
{
    TTextMap map;
    map.beginTable("Table1");
    map.beginCell("A1");
    paragraph(map, "c");
    map.endCell();
    map.endTable();
    paragraph(map, "AB");
    map.finish();
    // The text is "c¶AB¶", five positions. The steps start at "AB" behind the table, so the whole
    // range comes out as 0 to 2, without the table and the last mark.
    const TTextTarget target = map.resolve(0, 5);
    EXPECT_TRUE(target.path.empty());
    EXPECT_EQ(target.startStep, 0);
    EXPECT_EQ(target.endStep, 2);
}

// "AB" | section ["CD" | "EF"] | "GH": positions 0-2 AB¶, 3-5 CD¶, 6-8 EF¶, 9-11 GH¶. A move that ends in
// another section than it began in ends at its paragraph's start, so it stops there first.
TEST(TextMapTest, MovesIntoAndOutOfASectionStopAtTheParagraphsStart)
{
    TTextMap map;
    paragraph(map, "AB");
    map.beginSection();
    paragraph(map, "CD");
    paragraph(map, "EF");
    map.endSection();
    paragraph(map, "GH");
    map.finish();
    EXPECT_EQ(map.characters(), "AB\rCD\rEF\rGH\r");
    // From the text around the section back into it: the office looks only at where a move starts and ends.
    EXPECT_EQ(map.bodyMoves(), std::vector<int32_t>{11});

    expectMoves(map, {
                         {"into the section's paragraph", 4, 7, {3, 1}, {3}},
                         {"out of the section into a paragraph", 4, 10, {3, 1}, {5, 1}},
                         {"onto the section's first paragraph", 3, 5, {3}, {2}},
                         {"within the text around it", 0, 2, {}, {2}},
                     });
}

TEST(TextMapTest, ALongMoveEndingInASectionStopsAtItsParagraphsStart)
{
    TTextMap map;
    paragraph(map, QString(31990, 'a'));
    map.beginSection();
    paragraph(map, QString(40000, 'b'));
    map.endSection();
    map.finish();
    // 0-31991 the first paragraph, then the section's from 31991 on.
    const TTextTarget target = map.resolve(50000, 50010);
    EXPECT_EQ(startMovesOf(map, target), (std::vector<int32_t>{31991, 9, 18000}));
    EXPECT_EQ(target.endMoves, std::vector<int32_t>{10});
}

// A table stepped over is crossed by a move that ends inside it, and so right after it, whatever it holds.
TEST(TextMapTest, ATableSteppedOverIsCrossedByAMoveThatEndsInIt)
{
    TTextMap map = tableMap();
    map.stepOverTable("Table1");
    EXPECT_EQ(map.bodyMoves(), (std::vector<int32_t>{3, 4}));
    const TTextTarget across = map.resolve(0, 11);
    EXPECT_TRUE(startMovesOf(map, across).empty());
    EXPECT_EQ(across.endMoves, (std::vector<int32_t>{3, 2}));
    const TTextTarget after = map.resolve(10, 11);
    EXPECT_EQ(startMovesOf(map, after), (std::vector<int32_t>{3, 1}));
    const TTextTarget inCell = map.resolve(3, 5);
    EXPECT_EQ(inCell.path.size(), 1u);
    EXPECT_EQ(inCell.endMoves, std::vector<int32_t>{2});
}

// "AB" | table [c1, then a table [t] that ends the cell]: the cursor stops in the cell before that table.
TEST(TextMapTest, TheCursorStopsBeforeATableThatEndsACell)
{
    TTextMap map;
    paragraph(map, "AB");
    map.beginTable("Table1");
    map.beginCell("A1");
    paragraph(map, "c1");
    map.beginTable("Table2");
    map.beginCell("A1");
    paragraph(map, "t");
    map.endCell();
    map.endTable();
    map.endCell();
    map.endTable();
    paragraph(map, "E");
    map.finish();
    // 0-2 AB¶, 3-5 c1¶, 6-7 t¶, 8-9 E¶.
    EXPECT_EQ(map.movesToEnd({"Table1", "A1"}), std::vector<int32_t>{2});
    const std::vector<TTextMap::TableRun> runs = map.tableRuns({"Table1", "A1"});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].endsText);
    EXPECT_EQ(runs[0].tables, std::vector<QString>{"Table2"});
    const TTextTarget inCell = map.resolve(3, 8);
    EXPECT_EQ(inCell.path.size(), 1u);
    EXPECT_EQ(inCell.endStep, 2);
}

} // namespace

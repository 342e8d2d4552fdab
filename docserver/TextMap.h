// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "docserver/WordItems.h"

// Where a stretch of a document lies in the office's own structure: in the body, or inside a table cell
// (the path names each table and cell from the outside in), and which cursor steps of that text it covers.
struct TTextTarget
{
    struct CellStep
    {
        QString table;
        QString cell;
    };
    std::vector<CellStep> path;
    // Positions counted from the cursor's start in that text.
    int32_t startStep = 0;
    int32_t endStep = 0;
    // The counted cursor moves from startStep to endStep, in the cursor's own steps. Those to startStep
    // are asked for from where a cursor stands (TTextMap::movesBetween): counted from the text's start
    // for every range, they would cost a walk through all the text before it.
    std::vector<int32_t> endMoves;
    // The document positions that the selection takes in, tables included as the rules above take them;
    // the text's last mark, which the cursor cannot take, still counts as in it.
    int32_t coveredStart = 0;
    int32_t coveredEnd = 0;
};

// The characters of a document, one per position, with what is needed to turn positions back into ranges
// of the office.
//
// Positions run through the document as a reader sees it: paragraphs with their marks, and the text of
// tables cell after cell, each cell closed by a mark (its last paragraph's). The office's text cursor,
// moved by a count, counts the same way, but for a cell merged with the cells below it, which it walks
// once in each of its rows; it never stands inside a table, but a move that would end inside one ends
// right after it, and the mark before a table is one step together with the table. So:
// - a range inside one table cell is taken in that cell's own text;
// - a range that starts inside a table (or crosses from one cell to another) starts before the mark in
//   front of the table, and one that ends inside a table ends after it: the whole table is taken, which is
//   how a range from before a table to after it contains the table;
// - a range that ends exactly where a table starts leaves out the mark before the table;
// - the last mark of a text (the end of the document or of a cell) is a position but no step, a table
//   that opens a text lies before the cursor's start and cannot be selected with the text after it, and
//   one that ends a text (a cell) lies after the cursor's end and is not selected with the text before it.
// Two things the count does not follow:
// - some tables the cursor walks otherwise than counted (a table inside a merged cell makes it go round
//   the merged cell's rows for as long as the count lasts). Such a table, once the office has shown it
//   (stepOverTable), is crossed by a move that ends inside it and so right after it, whatever it holds;
// - a move that ends in another section than it started in (a section of the document, or an index, which
//   the office keeps as one) ends at the start of its paragraph. A move into another section's paragraph
//   therefore stops at the paragraph's start first.
class TTextMap
{
public:
    TTextMap();
    ~TTextMap();
    TTextMap(TTextMap&&) noexcept;
    TTextMap& operator=(TTextMap&&) noexcept;

    // Building, in document order. Text may hold LineBreak and ObjectMark characters.
    void beginParagraph();
    void addText(const QString& text);
    void endParagraph();
    // A section (or an index) of the text being built, nested in the sections open around it there.
    void beginSection();
    void endSection();
    void beginTable(const QString& name);
    // A cell merged with the cells below it spans their rows.
    void beginCell(const QString& name, int32_t rowSpan = 1);
    void endCell();
    void endTable();
    // Closes the body; after it the map is read-only.
    void finish();

    const QString& characters() const { return characters_; }
    int32_t length() const { return static_cast<int32_t>(characters_.size()); }
    // The cursor moves from the body's start to its end, for checking the map against the office.
    std::vector<int32_t> bodyMoves() const;
    // The cursor moves in the body from one step to a later one, where the first is no step inside a
    // table (a resolved target's startStep is none).
    std::vector<int32_t> bodyMovesBetween(int32_t fromStep, int32_t toStep) const;
    // The same in the text of a target's path (the body for none). From any such step before a target the
    // moves take a cursor where those from the text's start take it, sections and tables stepped over as
    // described above; they cost what lies between the two steps.
    std::vector<int32_t> movesBetween(const std::vector<TTextTarget::CellStep>& path, int32_t fromStep,
                                      int32_t toStep) const;

    const std::vector<TWordSpan>& words() const { return words_; }

    // The tables of the body itself, in document order, as the positions they take.
    struct TableSpan
    {
        QString name;
        int32_t start = 0;
        int32_t end = 0;
    };
    std::vector<TableSpan> bodyTables() const;

    // Every table cell, those of tables inside cells too, in the order their texts start: the positions
    // [start, end) of its text, the last one its closing mark, and whether it is the last cell of its row.
    struct CellSpan
    {
        int32_t start = 0;
        int32_t end = 0;
        bool endsRow = false;
    };
    const std::vector<CellSpan>& cells() const { return cells_; }
    // Those whose closing mark lies in [start, end), in the same order, found without going through the
    // others.
    std::vector<CellSpan> cellsClosingIn(int32_t start, int32_t end) const;

    // Where the cursor moves for checking the map against the office: the body (an empty table name) or a
    // cell, named by its table and its own name.
    struct TextName
    {
        QString table;
        QString cell;
    };
    // The cursor moves from the text's start to its end, and to a position of the text.
    std::vector<int32_t> movesToEnd(const TextName& text) const;
    std::vector<int32_t> movesTo(const TextName& text, int32_t position) const;
    // The runs of adjacent tables of the text, in order, those that open it (and lie before the cursor's
    // start) left out. The cursor cannot stand after a run that ends the text: its moves to the end stop at
    // the mark before it.
    struct TableRun
    {
        std::vector<QString> tables;
        int32_t start = 0;
        int32_t end = 0;
        bool endsText = false;
    };
    std::vector<TableRun> tableRuns(const TextName& text) const;
    // The cells of a table, in the office's order.
    std::vector<QString> cellsOf(const QString& table) const;
    // The office's cursor does not walk the table as counted: from now on it is crossed as described above.
    void stepOverTable(const QString& table);

    // [start, end] clamped to the document, then resolved as described above.
    TTextTarget resolve(int32_t start, int32_t end) const;
    // What the stretch shows as plain text: objects left out, marks as "\r", line breaks as "\v".
    QString plainText(int32_t start, int32_t end) const;

    struct Text;

private:
    QString characters_;
    std::unique_ptr<Text> body_;
    std::vector<Text*> open_; // the texts being built, innermost last
    int32_t sections_ = 0;
    std::vector<TWordSpan> words_;
    std::vector<CellSpan> cells_;
    std::vector<size_t> cellsByEnd_; // indices into cells_, in the order of their ends
};

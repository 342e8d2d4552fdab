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
    int32_t startStep = 0;
    int32_t endStep = 0;
};

// The characters of a document, one per position, with what is needed to turn positions back into ranges
// of the office.
//
// Positions run through the document as a reader sees it: paragraphs with their marks, and the text of
// tables cell after cell, each cell closed by a mark (its last paragraph's). The office's text cursors do
// not count that way: they never enter a table, and the step over a paragraph mark that a table follows
// also steps over the table. So a range is resolved in the innermost text that holds both its ends: a
// range inside one table cell is taken in that cell; a range that starts or ends inside a table
// (or crosses from one cell to another) grows to take in the whole table, which is how a range from before
// a table to after it contains the table. A range that ends exactly where a table starts leaves out the
// mark before the table, since that mark and the table are one step. The very last mark of a text (the end
// of the document or of a cell) is a position of the list but no cursor step.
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
    void beginTable(const QString& name);
    void beginCell(const QString& name);
    void endCell();
    void endTable();
    // Closes the body; after it the map is read-only.
    void finish();

    const QString& characters() const { return characters_; }
    int32_t length() const { return static_cast<int32_t>(characters_.size()); }
    // The number of cursor steps of the body, for checking the map against the office.
    int32_t bodySteps() const;

    const std::vector<TWordSpan>& words() const { return words_; }

    // [start, end] clamped to the document, then resolved as described above.
    TTextTarget resolve(int32_t start, int32_t end) const;
    // What the stretch shows as plain text: objects left out, marks as "\r", line breaks as "\v".
    QString plainText(int32_t start, int32_t end) const;

    struct Text;

private:
    QString characters_;
    std::unique_ptr<Text> body_;
    std::vector<Text*> open_; // the texts being built, innermost last
    std::vector<TWordSpan> words_;
};

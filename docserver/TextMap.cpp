#include "docserver/TextMap.h"

#include <algorithm>
#include <stdexcept>

namespace textmap {
struct Block;
}

struct TTextMap::Text
{
    int32_t start = 0;
    int32_t end = 0;
    // The cursor's steps from the text's start to its end: its positions, each table counted as the
    // cursor walks it.
    int32_t steps = 0;
    std::vector<textmap::Block> blocks;
};

namespace textmap {

struct Cell
{
    QString name;
    int32_t rowSpan = 1;
    std::unique_ptr<TTextMap::Text> text;
};

struct Block
{
    bool table = false;
    int32_t start = 0;
    int32_t end = 0; // a paragraph's end is after its mark
    QString name;
    std::vector<Cell> cells;
    int32_t steps = 0; // a table's, see stepsOf
};

// The cursor walks a table row by row, and in each row that a merged cell covers it walks that cell's text
// again: a cell spanning three rows takes its steps three times, while its text is there once.
int32_t stepsOf(const Block& table)
{
    int32_t steps = 0;
    for (const Cell& cell : table.cells)
        steps += cell.text->steps * cell.rowSpan;
    return steps;
}

int32_t stepsOf(const TTextMap::Text& text)
{
    int32_t steps = text.end - text.start;
    for (const Block& block : text.blocks)
        if (block.table)
            steps += block.steps - (block.end - block.start);
    return steps;
}

// The text cursor's start: it cannot stand before a table that opens its text.
int32_t originOf(const TTextMap::Text& text)
{
    for (const Block& block : text.blocks)
        if (!block.table)
            return block.start;
    return text.start;
}

// The run of adjacent tables around a position inside one, as [start, end); empty when it is in none.
std::pair<int32_t, int32_t> tableRunAt(const TTextMap::Text& text, int32_t position)
{
    for (size_t index = 0; index < text.blocks.size(); ++index) {
        const Block& block = text.blocks[index];
        if (!block.table || position < block.start || position >= block.end)
            continue;
        size_t first = index;
        while (first > 0 && text.blocks[first - 1].table)
            --first;
        size_t last = index;
        while (last + 1 < text.blocks.size() && text.blocks[last + 1].table)
            ++last;
        return {text.blocks[first].start, text.blocks[last].end};
    }
    return {position, position};
}

// Cursor moves of at most MaxMove steps from position `from` to position `to`, `from` being in no table.
// Outside tables a position is a step. A counted move that would end inside a table ends right after it, so
// a run of tables is crossed by one move together with the mark before it, and a move that ends inside
// one is the last.
std::vector<int32_t> movesBetween(const TTextMap::Text& text, int32_t from, int32_t to)
{
    constexpr int32_t MaxMove = 32000;
    std::vector<int32_t> moves;
    int32_t pending = 0; // the steps of the move being made
    const auto flush = [&] {
        if (pending > 0)
            moves.push_back(pending);
        pending = 0;
    };
    const auto walk = [&](int32_t steps) {
        while (steps > 0) {
            const int32_t taken = std::min(steps, MaxMove - pending);
            pending += taken;
            steps -= taken;
            if (pending == MaxMove)
                flush();
        }
    };
    int32_t at = from;
    for (size_t index = 0; index < text.blocks.size() && at < to; ++index) {
        const Block& first = text.blocks[index];
        if (!first.table || first.start <= at)
            continue;
        size_t last = index;
        int32_t runSteps = first.steps;
        while (last + 1 < text.blocks.size() && text.blocks[last + 1].table)
            runSteps += text.blocks[++last].steps;
        const int32_t markBefore = first.start - 1;
        const int32_t runEnd = text.blocks[last].end;
        index = last;
        if (to <= markBefore)
            break;
        walk(markBefore - at);
        at = markBefore;
        if (to < runEnd) {
            // Any count that goes into the run ends after it.
            const int32_t into = std::min(to - markBefore, MaxMove);
            if (pending + into > MaxMove)
                flush();
            pending += into;
            flush();
            return moves;
        }
        const int32_t crossing = 1 + runSteps;
        if (pending + crossing > MaxMove)
            flush();
        if (crossing > MaxMove)
            moves.push_back(MaxMove); // ends inside the run, so after it
        else
            pending += crossing;
        at = runEnd;
    }
    walk(to - at);
    flush();
    return moves;
}

// The block holding position `position` as the start of a range: the first whose end is beyond it.
size_t blockForStart(const TTextMap::Text& text, int32_t position)
{
    auto found = std::upper_bound(text.blocks.begin(), text.blocks.end(), position,
                                  [](int32_t value, const Block& block) { return value < block.end; });
    if (found == text.blocks.end())
        return text.blocks.size() - 1;
    return static_cast<size_t>(found - text.blocks.begin());
}

// The block holding position `position` as the end of a range: the first whose end reaches it.
size_t blockForEnd(const TTextMap::Text& text, int32_t position)
{
    auto found = std::lower_bound(text.blocks.begin(), text.blocks.end(), position,
                                  [](const Block& block, int32_t value) { return block.end < value; });
    if (found == text.blocks.end())
        return text.blocks.size() - 1;
    return static_cast<size_t>(found - text.blocks.begin());
}

size_t cellForStart(const Block& table, int32_t position)
{
    for (size_t index = 0; index < table.cells.size(); ++index)
        if (position < table.cells[index].text->end)
            return index;
    return table.cells.size() - 1;
}

size_t cellForEnd(const Block& table, int32_t position)
{
    for (size_t index = 0; index < table.cells.size(); ++index)
        if (position <= table.cells[index].text->end)
            return index;
    return table.cells.size() - 1;
}

void resolveIn(const TTextMap::Text& text, int32_t start, int32_t end, TTextTarget& target)
{
    if (text.blocks.empty())
        return;
    const size_t first = blockForStart(text, start);
    const size_t last = std::max(first, blockForEnd(text, end));
    const Block& startBlock = text.blocks[first];
    if (first == last && startBlock.table && !startBlock.cells.empty()) {
        const size_t cell = cellForStart(startBlock, start);
        if (cell == cellForEnd(startBlock, end) || start == end) {
            const Cell& inner = startBlock.cells[cell];
            target.path.push_back({startBlock.name, inner.name});
            resolveIn(*inner.text, start, std::max(start, end), target);
            return;
        }
    }
    const int32_t origin = originOf(text);
    const int32_t lastStep = std::max(origin, text.end - 1); // the text's last mark is no step
    target.coveredStart = start;
    target.coveredEnd = end;
    // A range starting in a table starts before the mark that the cursor steps over together with it.
    if (startBlock.table) {
        const int32_t runStart = tableRunAt(text, start).first;
        start = runStart > origin ? runStart - 1 : origin;
        target.coveredStart = start;
    }
    // A range ending where tables start leaves out that mark, which would take the tables along; one ending
    // inside tables ends after them, where the cursor's last move stops.
    const auto [runStart, runEnd] = tableRunAt(text, end);
    if (runStart < runEnd && end == runStart) {
        end = std::max(origin, runStart - 1);
        target.coveredEnd = end;
    } else if (runStart < runEnd) {
        target.coveredEnd = runEnd;
    }
    target.coveredEnd = std::max(target.coveredEnd, target.coveredStart);
    start = std::clamp(start, origin, lastStep);
    end = std::clamp(end, start, lastStep);
    target.startStep = start - origin;
    target.endStep = end - origin;
    target.startMoves = movesBetween(text, origin, start);
    target.endMoves = movesBetween(text, start, end);
}

// The row in a cell's name, as the office and the flat-ODF reader name cells: "B2" and "B2.1.3", a cell
// split inside B2, are both in row 2; 0 for a name that holds none.
int rowOfCellName(const QString& name)
{
    qsizetype letters = 0;
    while (letters < name.size() && name[letters].isLetter())
        ++letters;
    qsizetype digits = letters;
    while (digits < name.size() && name[digits].isDigit())
        ++digits;
    return name.mid(letters, digits - letters).toInt();
}

void collectCells(const TTextMap::Text& text, std::vector<TTextMap::CellSpan>& cells)
{
    for (const Block& block : text.blocks) {
        for (size_t index = 0; index < block.cells.size(); ++index) {
            const Cell& cell = block.cells[index];
            const bool endsRow = index + 1 == block.cells.size() ||
                                 rowOfCellName(block.cells[index + 1].name) != rowOfCellName(cell.name);
            cells.push_back({cell.text->start, cell.text->end, endsRow});
            collectCells(*cell.text, cells);
        }
    }
}

} // namespace textmap

using namespace textmap;

TTextMap::TTextMap() : body_(std::make_unique<Text>())
{
    open_.push_back(body_.get());
}

TTextMap::~TTextMap() = default;
TTextMap::TTextMap(TTextMap&&) noexcept = default;
TTextMap& TTextMap::operator=(TTextMap&&) noexcept = default;

void TTextMap::beginParagraph()
{
    Block block;
    block.start = length();
    open_.back()->blocks.push_back(std::move(block));
}

void TTextMap::addText(const QString& text)
{
    characters_ += text;
}

void TTextMap::endParagraph()
{
    characters_ += QChar(wordchars::ParagraphMark);
    Block& block = open_.back()->blocks.back();
    block.end = length();
}

void TTextMap::beginTable(const QString& name)
{
    Block block;
    block.table = true;
    block.start = length();
    block.name = name;
    open_.back()->blocks.push_back(std::move(block));
}

void TTextMap::beginCell(const QString& name, int32_t rowSpan)
{
    Block& table = open_.back()->blocks.back();
    Cell cell{name, std::max(1, rowSpan), std::make_unique<Text>()};
    cell.text->start = length();
    Text* text = cell.text.get();
    table.cells.push_back(std::move(cell));
    open_.push_back(text);
}

void TTextMap::endCell()
{
    Text* cell = open_.back();
    // Every cell holds at least one paragraph, whose mark ends the cell.
    if (cell->blocks.empty()) {
        beginParagraph();
        endParagraph();
    }
    cell->end = length();
    cell->steps = stepsOf(*cell);
    open_.pop_back();
}

void TTextMap::endTable()
{
    Block& table = open_.back()->blocks.back();
    table.end = length();
    table.steps = stepsOf(table);
}

void TTextMap::finish()
{
    if (open_.size() != 1)
        throw std::logic_error("text map closed inside a table");
    if (body_->blocks.empty()) {
        beginParagraph();
        endParagraph();
    }
    body_->end = length();
    body_->steps = stepsOf(*body_);
    words_ = SplitWordItems(characters_);
}

std::vector<int32_t> TTextMap::bodyMoves() const
{
    return movesBetween(*body_, originOf(*body_), std::max(originOf(*body_), body_->end - 1));
}

std::vector<int32_t> TTextMap::bodyMovesBetween(int32_t fromStep, int32_t toStep) const
{
    const int32_t origin = originOf(*body_);
    return movesBetween(*body_, origin + fromStep, origin + toStep);
}

std::vector<TTextMap::TableSpan> TTextMap::bodyTables() const
{
    std::vector<TableSpan> tables;
    for (const Block& block : body_->blocks)
        if (block.table)
            tables.push_back({block.name, block.start, block.end});
    return tables;
}

std::vector<TTextMap::CellSpan> TTextMap::cells() const
{
    std::vector<CellSpan> spans;
    collectCells(*body_, spans);
    return spans;
}

TTextTarget TTextMap::resolve(int32_t start, int32_t end) const
{
    start = std::clamp(start, 0, length());
    end = std::clamp(end, start, length());
    TTextTarget target;
    target.coveredStart = start;
    target.coveredEnd = end;
    resolveIn(*body_, start, end, target);
    return target;
}

QString TTextMap::plainText(int32_t start, int32_t end) const
{
    start = std::clamp(start, 0, length());
    end = std::clamp(end, start, length());
    QString text = characters_.mid(start, end - start);
    text.remove(QChar(wordchars::ObjectMark));
    return text;
}

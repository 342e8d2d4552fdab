// SPDX-License-Identifier: GPL-3.0-or-later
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
    std::vector<int32_t> openSections; // while it is built, innermost last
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
    // A paragraph's innermost section in its text, 0 for none: the cursor's moves look at no other.
    int32_t section = 0;
    // A table the cursor does not walk as counted.
    bool steppedOver = false;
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

// The cursor's last step in a text: its last mark is no step, and it cannot stand after tables that end
// the text (as a cell may end), so there it stops at the mark before them.
int32_t lastStepOf(const TTextMap::Text& text)
{
    const int32_t origin = originOf(text);
    size_t tail = text.blocks.size();
    while (tail > 0 && text.blocks[tail - 1].table)
        --tail;
    if (tail < text.blocks.size() && tail > 0)
        return std::max(origin, text.blocks[tail].start - 1);
    return std::max(origin, text.end - 1);
}

// The block holding position `position` as the start of a range: the first whose end is beyond it.
size_t blockForStart(const TTextMap::Text& text, int32_t position);

// The run of adjacent tables around a position inside one, as [start, end); empty when it is in none.
std::pair<int32_t, int32_t> tableRunAt(const TTextMap::Text& text, int32_t position)
{
    if (text.blocks.empty())
        return {position, position};
    const size_t index = blockForStart(text, position);
    const Block& block = text.blocks[index];
    if (!block.table || position < block.start || position >= block.end)
        return {position, position};
    size_t first = index;
    while (first > 0 && text.blocks[first - 1].table)
        --first;
    size_t last = index;
    while (last + 1 < text.blocks.size() && text.blocks[last + 1].table)
        ++last;
    return {text.blocks[first].start, text.blocks[last].end};
}

// Builds counted cursor moves of at most MaxMove steps through one text.
class Mover
{
public:
    Mover(const TTextMap::Text& text, int32_t from) : text_(text), at_(from), moveStart_(from) {}

    int32_t at() const { return at_; }

    // Walks text without tables up to `target`.
    void walkTo(int32_t target)
    {
        while (at_ < target) {
            const int32_t taken = std::min(target - at_, MaxMove - pending_);
            pending_ += taken;
            at_ += taken;
            if (pending_ == MaxMove)
                endMove();
        }
    }

    // Goes `steps` on into the tables that start after the current position and end at `runEnd`: the move
    // ends inside them and so after them.
    void stepInto(int32_t steps, int32_t runEnd)
    {
        steps = std::min(steps, MaxMove);
        if (pending_ + steps > MaxMove)
            endMove();
        moves_.push_back(pending_ + steps);
        pending_ = 0;
        at_ = runEnd;
        moveStart_ = runEnd;
    }

    // Crosses the tables that end at `runEnd` by their count, the mark before them included.
    void crossBy(int32_t steps, int32_t runEnd)
    {
        if (pending_ + steps > MaxMove)
            endMove();
        if (steps > MaxMove) {
            stepInto(MaxMove, runEnd);
            return;
        }
        pending_ += steps;
        at_ = runEnd;
    }

    std::vector<int32_t> finish()
    {
        endMove();
        return std::move(moves_);
    }

private:
    static constexpr int32_t MaxMove = 32000;

    // A move ending in another section than it started in ends at its paragraph's start: it stops there,
    // and one more goes on within the paragraph.
    void endMove()
    {
        if (pending_ == 0)
            return;
        const Block& endBlock = text_.blocks[blockForStart(text_, at_)];
        const Block& startBlock = text_.blocks[blockForStart(text_, moveStart_)];
        const int32_t intoParagraph = at_ - endBlock.start;
        if (!endBlock.table && endBlock.section != startBlock.section && intoParagraph > 0 &&
            intoParagraph < pending_) {
            moves_.push_back(pending_ - intoParagraph);
            moves_.push_back(intoParagraph);
        } else {
            moves_.push_back(pending_);
        }
        pending_ = 0;
        moveStart_ = at_;
    }

    const TTextMap::Text& text_;
    std::vector<int32_t> moves_;
    int32_t pending_ = 0; // the steps of the move being made
    int32_t at_;
    int32_t moveStart_;
};

// Cursor moves from position `from` to position `to`, `from` being in no table. Outside tables a position
// is a step. A counted move that would end inside a table ends right after it, so a run of tables is crossed
// by one move together with the mark before it, and a move that ends inside one is the last.
std::vector<int32_t> movesBetween(const TTextMap::Text& text, int32_t from, int32_t to)
{
    Mover mover(text, from);
    // Only the blocks between `from` and `to` are looked at, the first found at once: a move costs what
    // lies between, however far into the text it is. A table starting after `to` would end the walk.
    const auto after =
        std::upper_bound(text.blocks.begin(), text.blocks.end(), from,
                         [](int32_t value, const Block& block) { return value < block.start; });
    for (auto index = static_cast<size_t>(after - text.blocks.begin());
         index < text.blocks.size() && text.blocks[index].start <= to && mover.at() < to; ++index) {
        const Block& first = text.blocks[index];
        if (!first.table || first.start <= mover.at())
            continue;
        size_t last = index;
        int32_t runSteps = first.steps;
        bool steppedOver = first.steppedOver;
        while (last + 1 < text.blocks.size() && text.blocks[last + 1].table) {
            runSteps += text.blocks[++last].steps;
            steppedOver = steppedOver || text.blocks[last].steppedOver;
        }
        const int32_t markBefore = first.start - 1;
        const int32_t runEnd = text.blocks[last].end;
        index = last;
        if (to <= markBefore)
            break;
        mover.walkTo(markBefore);
        if (to < runEnd || steppedOver) {
            // Any count that goes into the run ends after it.
            mover.stepInto(steppedOver ? 1 : to - markBefore, runEnd);
            if (to < runEnd)
                return mover.finish();
            continue;
        }
        mover.crossBy(1 + runSteps, runEnd);
    }
    mover.walkTo(to);
    return mover.finish();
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
    const auto found =
        std::upper_bound(table.cells.begin(), table.cells.end(), position,
                         [](int32_t value, const Cell& cell) { return value < cell.text->end; });
    return std::min(static_cast<size_t>(found - table.cells.begin()), table.cells.size() - 1);
}

size_t cellForEnd(const Block& table, int32_t position)
{
    const auto found =
        std::lower_bound(table.cells.begin(), table.cells.end(), position,
                         [](const Cell& cell, int32_t value) { return cell.text->end < value; });
    return std::min(static_cast<size_t>(found - table.cells.begin()), table.cells.size() - 1);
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
    const int32_t lastStep = lastStepOf(text);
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

namespace {

// The map's texts are reached through their owners' pointers, the body's as well in a const member.
Block* findTable(TTextMap::Text& text, const QString& name)
{
    for (Block& block : text.blocks) {
        if (!block.table)
            continue;
        if (block.name == name)
            return &block;
        for (Cell& cell : block.cells)
            if (Block* inner = findTable(*cell.text, name))
                return inner;
    }
    return nullptr;
}

Block& tableNamed(TTextMap::Text& body, const QString& name)
{
    Block* table = findTable(body, name);
    if (!table)
        throw std::out_of_range("text map: no table " + name.toStdString());
    return *table;
}

const TTextMap::Text& textNamed(TTextMap::Text& body, const TTextMap::TextName& name)
{
    if (name.table.isEmpty())
        return body;
    for (const Cell& cell : tableNamed(body, name.table).cells)
        if (cell.name == name.cell)
            return *cell.text;
    throw std::out_of_range("text map: no cell " + name.cell.toStdString() + " in " +
                            name.table.toStdString());
}

} // namespace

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
    const std::vector<int32_t>& sections = open_.back()->openSections;
    block.section = sections.empty() ? 0 : sections.back();
    open_.back()->blocks.push_back(std::move(block));
}

void TTextMap::beginSection()
{
    open_.back()->openSections.push_back(++sections_);
}

void TTextMap::endSection()
{
    if (open_.back()->openSections.empty())
        throw std::logic_error("text map: a section ended that was not begun");
    open_.back()->openSections.pop_back();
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
    collectCells(*body_, cells_);
    cellsByEnd_.resize(cells_.size());
    for (size_t cell = 0; cell < cells_.size(); ++cell)
        cellsByEnd_[cell] = cell;
    std::stable_sort(cellsByEnd_.begin(), cellsByEnd_.end(),
                     [this](size_t left, size_t right) { return cells_[left].end < cells_[right].end; });
}

std::vector<int32_t> TTextMap::bodyMoves() const
{
    return textmap::movesBetween(*body_, originOf(*body_), lastStepOf(*body_));
}

std::vector<int32_t> TTextMap::bodyMovesBetween(int32_t fromStep, int32_t toStep) const
{
    const int32_t origin = originOf(*body_);
    return textmap::movesBetween(*body_, origin + fromStep, origin + toStep);
}

std::vector<int32_t> TTextMap::movesBetween(const std::vector<TTextTarget::CellStep>& path, int32_t fromStep,
                                            int32_t toStep) const
{
    const Text& text = path.empty() ? *body_ : textNamed(*body_, {path.back().table, path.back().cell});
    const int32_t origin = originOf(text);
    return textmap::movesBetween(text, origin + fromStep, origin + toStep);
}

std::vector<TTextMap::TableSpan> TTextMap::bodyTables() const
{
    std::vector<TableSpan> tables;
    for (const Block& block : body_->blocks)
        if (block.table)
            tables.push_back({block.name, block.start, block.end});
    return tables;
}

std::vector<TTextMap::CellSpan> TTextMap::cellsClosingIn(int32_t start, int32_t end) const
{
    auto found =
        std::lower_bound(cellsByEnd_.begin(), cellsByEnd_.end(), start,
                         [this](size_t cell, int32_t value) { return cells_[cell].end - 1 < value; });
    std::vector<size_t> closing;
    for (; found != cellsByEnd_.end() && cells_[*found].end - 1 < end; ++found)
        closing.push_back(*found);
    std::sort(closing.begin(), closing.end());
    std::vector<CellSpan> spans;
    spans.reserve(closing.size());
    for (size_t cell : closing)
        spans.push_back(cells_[cell]);
    return spans;
}

std::vector<int32_t> TTextMap::movesToEnd(const TextName& name) const
{
    const Text& text = textNamed(*body_, name);
    return textmap::movesBetween(text, originOf(text), lastStepOf(text));
}

std::vector<int32_t> TTextMap::movesTo(const TextName& name, int32_t position) const
{
    const Text& text = textNamed(*body_, name);
    return textmap::movesBetween(text, originOf(text), std::max(originOf(text), position));
}

std::vector<TTextMap::TableRun> TTextMap::tableRuns(const TextName& name) const
{
    const Text& text = textNamed(*body_, name);
    const int32_t origin = originOf(text);
    std::vector<TableRun> runs;
    bool inRun = false;
    for (const Block& block : text.blocks) {
        if (!block.table || block.start < origin) {
            inRun = false;
            continue;
        }
        if (!inRun)
            runs.push_back({{}, block.start, block.end, false});
        runs.back().tables.push_back(block.name);
        runs.back().end = block.end;
        inRun = true;
    }
    if (!runs.empty() && !text.blocks.empty() && text.blocks.back().table)
        runs.back().endsText = true;
    return runs;
}

std::vector<QString> TTextMap::cellsOf(const QString& table) const
{
    std::vector<QString> names;
    for (const Cell& cell : tableNamed(*body_, table).cells)
        names.push_back(cell.name);
    return names;
}

void TTextMap::stepOverTable(const QString& table)
{
    tableNamed(*body_, table).steppedOver = true;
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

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
    std::vector<textmap::Block> blocks;
    int32_t steps = 0;
};

namespace textmap {

struct Cell
{
    QString name;
    std::unique_ptr<TTextMap::Text> text;
};

struct Block
{
    bool table = false;
    int32_t start = 0;
    int32_t end = 0; // a paragraph's end is after its mark
    // Paragraph: the step of its first character.
    int32_t stepStart = 0;
    // Table: the step before the jump over it and the step after it.
    int32_t stepBefore = 0;
    int32_t stepAfter = 0;
    QString name;
    std::vector<Cell> cells;

    int32_t contentLength() const { return end - start - 1; }
};

// Cursor steps: a paragraph's characters are one step each and its mark one more, unless no paragraph
// follows it in this text; tables take no steps of their own.
void computeSteps(TTextMap::Text& text)
{
    int32_t step = 0;
    const size_t count = text.blocks.size();
    std::vector<int32_t> nextParagraph(count + 1, -1);
    for (size_t index = count; index-- > 0;)
        nextParagraph[index] =
            text.blocks[index].table ? nextParagraph[index + 1] : static_cast<int32_t>(index);
    for (size_t index = 0; index < count; ++index) {
        Block& block = text.blocks[index];
        if (block.table)
            continue;
        block.stepStart = step;
        step += block.contentLength();
        if (nextParagraph[index + 1] >= 0)
            ++step;
    }
    text.steps = step;
    int32_t previousParagraph = -1;
    for (size_t index = 0; index < count; ++index) {
        Block& block = text.blocks[index];
        if (!block.table) {
            previousParagraph = static_cast<int32_t>(index);
            continue;
        }
        if (previousParagraph >= 0) {
            const Block& before = text.blocks[static_cast<size_t>(previousParagraph)];
            block.stepBefore = before.stepStart + before.contentLength();
        } else {
            block.stepBefore = 0; // a cursor cannot stand before a table that opens its text
        }
        const int32_t after = nextParagraph[index + 1];
        block.stepAfter = after >= 0 ? text.blocks[static_cast<size_t>(after)].stepStart : step;
    }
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
    const Block& endBlock = text.blocks[last];
    if (first == last && startBlock.table && !startBlock.cells.empty()) {
        const size_t cell = cellForStart(startBlock, start);
        if (cell == cellForEnd(startBlock, end) || start == end) {
            const Cell& inner = startBlock.cells[cell];
            target.path.push_back({startBlock.name, inner.name});
            resolveIn(*inner.text, start, std::max(start, end), target);
            return;
        }
    }
    if (startBlock.table) {
        target.startStep = startBlock.stepBefore;
    } else {
        target.startStep =
            startBlock.stepStart + std::min(start - startBlock.start, startBlock.contentLength());
    }
    if (endBlock.table) {
        target.endStep = endBlock.stepAfter;
    } else {
        const int32_t offset = end - endBlock.start;
        const bool markFollowedByParagraph = last + 1 < text.blocks.size() && !text.blocks[last + 1].table;
        if (offset > endBlock.contentLength() && markFollowedByParagraph)
            target.endStep = endBlock.stepStart + endBlock.contentLength() + 1;
        else
            target.endStep = endBlock.stepStart + std::min(offset, endBlock.contentLength());
    }
    target.endStep = std::max(target.endStep, target.startStep);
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

void TTextMap::beginCell(const QString& name)
{
    Block& table = open_.back()->blocks.back();
    Cell cell{name, std::make_unique<Text>()};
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
    computeSteps(*cell);
    open_.pop_back();
}

void TTextMap::endTable()
{
    Block& table = open_.back()->blocks.back();
    table.end = length();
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
    computeSteps(*body_);
    words_ = SplitWordItems(characters_);
}

int32_t TTextMap::bodySteps() const
{
    return body_->steps;
}

TTextTarget TTextMap::resolve(int32_t start, int32_t end) const
{
    start = std::clamp(start, 0, length());
    end = std::clamp(end, start, length());
    TTextTarget target;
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

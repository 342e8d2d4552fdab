// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/WrappingRow.h"

#include <algorithm>
#include <vector>

#include <QWidget>

// Lays items out from left to right and starts a further row when the next item's minimum width no
// longer fits. One routine, arrange, both measures and places: the height queries run it without
// placing and setGeometry runs it with placing, so the reported height and the real layout break
// rows alike. The layout owns the items in entries_, and each change to that list invalidates what
// parent layouts have cached. The preferred height only raises the reported heights; arrange knows
// nothing of it.
TWrappingRow::TWrappingRow(int spacing)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

TWrappingRow::~TWrappingRow()
{
    // Deleting a widget's layout item leaves the widget itself alone, as it belongs to its parent
    // widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TWrappingRow::addWidget(QWidget* widget, int stretch)
{
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), stretch});
    invalidate();
}

void TWrappingRow::addStretch(int stretch)
{
    entries_.append({new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), stretch});
    invalidate();
}

void TWrappingRow::addItem(QLayoutItem* item)
{
    entries_.append({item, 0});
    invalidate();
}

int TWrappingRow::count() const
{
    return static_cast<int>(entries_.size());
}

QLayoutItem* TWrappingRow::itemAt(int index) const
{
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

// The item passes to the caller, who must delete it; an index out of range gives null, which ends
// the destructor's loop.
QLayoutItem* TWrappingRow::takeAt(int index)
{
    if (index < 0 || index >= entries_.size())
        return nullptr;
    QLayoutItem* item = entries_.takeAt(index).item;
    invalidate();
    return item;
}

Qt::Orientations TWrappingRow::expandingDirections() const
{
    return Qt::Horizontal;
}

void TWrappingRow::SetPreferredHeight(int height)
{
    preferredHeight_ = height;
    invalidate();
}

int TWrappingRow::heightForWidth(int width) const
{
    return std::max(minimumHeightForWidth(width), preferredHeight_);
}

int TWrappingRow::minimumHeightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return arrange(QRect(0, 0, width - margins.left() - margins.right(), 0), false) + margins.top() +
           margins.bottom();
}

QSize TWrappingRow::minimumSize() const
{
    // Items can wrap, so the widest single item sets the least width; the height returned is the
    // one needed at that width.
    int width = 0;
    for (const TEntry& entry : entries_)
        if (!entry.item->isEmpty())
            width = std::max(width, entry.item->minimumSize().width());
    const QMargins margins = contentsMargins();
    width += margins.left() + margins.right();
    return QSize(width, minimumHeightForWidth(width));
}

QSize TWrappingRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const TEntry& entry : entries_)
        if (!entry.item->isEmpty()) {
            // The hint is for everything in one row, with spacing before each item but the first.
            width += entry.item->sizeHint().width() + (width > 0 ? spacing() : 0);
            height = std::max(height, entry.item->sizeHint().height());
        }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(),
                 std::max(height + margins.top() + margins.bottom(), preferredHeight_));
}

void TWrappingRow::setGeometry(const QRect& area)
{
    QLayout::setGeometry(area);
    arrange(area.marginsRemoved(contentsMargins()), true);
}

int TWrappingRow::arrange(const QRect& area, bool place) const
{
    std::vector<const TEntry*> shown;
    // Hidden widgets take no room. A spacer also reports itself empty, so it is let in by its own
    // test.
    for (const TEntry& entry : entries_)
        if (!entry.item->isEmpty() || entry.item->spacerItem())
            shown.push_back(&entry);
    // The rows, by the width each item needs at least.
    std::vector<std::vector<const TEntry*>> rows;
    int used = 0;
    for (const TEntry* entry : shown) {
        const int needed = entry->item->minimumSize().width();
        if (rows.empty() || (used + spacing() + needed > area.width() && !rows.back().empty())) {
            rows.emplace_back();
            // Cancels the spacing added for a row's first item. With spacing 6 and width 200,
            // minimums of 90, 100 and 50 give 90, then 196, then 252, so the third starts a new
            // row at 50.
            used = -spacing();
        }
        rows.back().push_back(entry);
        used += spacing() + needed;
    }
    int top = area.top();
    for (const auto& row : rows) {
        const int available = area.width() - spacing() * static_cast<int>(row.size() - 1);
        std::vector<int> widths(row.size());
        int hints = 0;
        for (const TEntry* entry : row)
            hints += entry->stretch > 0 ? 0 : entry->item->sizeHint().width();
        int left = available;
        std::vector<bool> settled(row.size(), false);
        int stretches = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const QLayoutItem* item = row[i]->item;
            if (row[i]->stretch > 0) {
                stretches += row[i]->stretch;
                continue;
            }
            // If the preferred widths of the unstretched items do not fit together, all of them
            // drop to their minimums.
            widths[i] = hints <= available ? item->sizeHint().width() : item->minimumSize().width();
            settled[i] = true;
            left -= widths[i];
        }
        // The stretched items share what is left; one that its share would make too narrow takes what it
        // needs, and the others share the rest.
        for (bool again = stretches > 0; again;) {
            // Settling an item at its minimum leaves less for the others, so shares are checked
            // again until none falls short. With 300 left, stretches 1 and 2 and minimums 150 and
            // 100, the first share of 100 is too small; it takes 150, and the second gets the
            // other 150.
            again = false;
            for (size_t i = 0; i < row.size(); ++i) {
                if (settled[i])
                    continue;
                // The divisor cannot be zero here, because an unsettled item still counts its
                // positive stretch in the sum.
                const int share = std::max(left, 0) * row[i]->stretch / stretches;
                const int needed = row[i]->item->minimumSize().width();
                if (share < needed) {
                    widths[i] = needed;
                    settled[i] = true;
                    left -= needed;
                    stretches -= row[i]->stretch;
                    again = true;
                }
            }
        }
        for (size_t i = 0; i < row.size(); ++i)
            if (!settled[i])
                widths[i] = std::max(left, 0) * row[i]->stretch / std::max(stretches, 1);
        int height = 0;
        for (const TEntry* entry : row)
            height = std::max(height, entry->item->sizeHint().height());
        // A row alone takes the whole height it is given.
        if (place && rows.size() == 1)
            height = std::max(height, area.height());
        if (place) {
            int x = area.left();
            for (size_t i = 0; i < row.size(); ++i) {
                const QLayoutItem* item = row[i]->item;
                // Items that do not expand vertically keep at most their preferred height and are
                // centred: 24 in a row of 40 starts 8 below its top.
                const int wanted = item->expandingDirections() & Qt::Vertical
                                       ? height
                                       : std::min(height, item->sizeHint().height());
                // The upper bound is raised to the minimum where needed, since std::clamp requires
                // ordered bounds.
                const int itemHeight =
                    std::clamp(wanted, item->minimumSize().height(),
                               std::max(item->minimumSize().height(), item->maximumSize().height()));
                row[i]->item->setGeometry(QRect(x, top + (height - itemHeight) / 2, widths[i], itemHeight));
                x += widths[i] + spacing();
            }
        }
        top += height + spacing();
    }
    // Takes off the spacing added after the last row: two rows of 24 with spacing 6 give 54.
    return rows.empty() ? 0 : top - spacing() - area.top();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsTable.h"

#include <algorithm>

#include <QCollator>
#include <QDir>

#include "report/ReportText.h"
#include "report/ScoreCheck.h"

// Presents a chosen list of rows of TResults as a flat, read-only table. rows_ holds indexes into
// the results, not copies, so the results must outlive the table and each index must stay valid
// there. A cell request goes from the view's row through rows_ to the TResults row, and then to
// Text or to a typed value. SetRows replaces the list and sort reorders it; both leave the
// ordering to sortRows, which applies the remembered column and direction.
TResultsTable::TResultsTable(const TResults& results, TRegionalSettings regionalSettings, QObject* parent)
    : QAbstractTableModel(parent), results_(results), regionalSettings_(std::move(regionalSettings))
{
}

// Sorting happens inside the reset, so views never read the new rows unsorted. The order in which
// the rows are given decides ties, and stays as it is while no sort column is chosen.
void TResultsTable::SetRows(std::vector<size_t> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    sortRows();
    endResetModel();
}

// Announces the whole table as changed but does not sort: a row whose value changed in the sorted
// column keeps its place until the next sort or SetRows. An empty table has no last cell to name,
// hence the check.
void TResultsTable::ValuesChanged()
{
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, ColumnCount - 1));
}

// Cells have no children: a valid parent gets 0 here and in columnCount, as Qt asks of a table
// model.
int TResultsTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TResultsTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TResultsTable::Header(TColumn column)
{
    switch (column) {
    case Learner:
        return QString::fromUtf8("Фамилия и инициалы");
    case Group:
        return QString::fromUtf8("Группа");
    case Date:
        return QString::fromUtf8("Дата и время");
    case Score:
        return QString::fromUtf8("Баллы");
    case Addition:
        return QString::fromUtf8("Добавка преподавателя");
    case Total:
        return QString::fromUtf8("Итого");
    case Mark:
        return QString::fromUtf8("Оценка");
    case Ending:
        return QString::fromUtf8("Итог");
    case TimeSpent:
        return QString::fromUtf8("Время");
    case LeftTheWindow:
        return QString::fromUtf8("Переключался на другие окна");
    case Marks:
        return QString::fromUtf8("Отметки");
    case Folder:
        return QString::fromUtf8("Папка");
    case Test:
        return QString::fromUtf8("Тест");
    case ColumnCount:
        break;
    }
    return {};
}

// Takes a row of TResults, not a row of the view; data translates one into the other before it
// calls this.
QString TResultsTable::Text(size_t row, TColumn column) const
{
    const TRunRecord& record = results_.Record(row);
    const QChar separator = regionalSettings_.DecimalSeparator();
    switch (column) {
    case Learner:
        return record.LearnerName;
    case Group:
        return record.GroupNumber;
    case Date:
        return regionalSettings_.FormatShortDateTime(record.Started);
    case Score:
        return ScoreWithMarkText(record.Score, separator);
    case Addition:
        return AdditionText(results_.Addition(row), separator);
    case Total:
        return ScoreWithMarkText(results_.Total(row), separator);
    // A run without a mark shows a dash, while in sorting it counts as 0.
    case Mark: {
        const std::optional<int> mark = results_.Mark(row);
        return mark ? QString::number(*mark) : QString::fromUtf8("—");
    }
    case Ending:
        return RunEndText(record.End);
    case TimeSpent:
        return record.TimeSpentText;
    case LeftTheWindow:
        return FocusLossText(record.FocusLosses, record.FocusLostSeconds);
    case Marks:
        return RecordMarksText(results_.Row(row).Marks);
    case Folder:
        return QDir::toNativeSeparators(results_.Folders().value(results_.Row(row).Folder));
    case Test:
        return record.TestName;
    case ColumnCount:
        break;
    }
    return {};
}

// Display and accessible text come from Text. SortRole gives raw values, which must stay in step
// with the values sortRows compares, since sort does not go through this method.
QVariant TResultsTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()))
        return {};
    const size_t row = rows_[static_cast<size_t>(index.row())];
    const auto column = static_cast<TColumn>(index.column());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return Text(row, column);
    // Widened to qulonglong, a type QVariant converts natively, whatever size_t is on the
    // platform.
    if (role == RowRole)
        return QVariant::fromValue<qulonglong>(row);
    if (role == Qt::TextAlignmentRole &&
        (column == Score || column == Addition || column == Total || column == Mark))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != SortRole)
        return {};
    const TRunRecord& record = results_.Record(row);
    // A missing addition or mark sorts as 0, together with a real 0. Columns without a number of
    // their own fall through to the display text.
    switch (column) {
    case Date:
        return record.Started.toMSecsSinceEpoch();
    case Score:
        return record.Score;
    case Addition:
        return results_.Addition(row).value_or(0);
    case Total:
        return results_.Total(row);
    case Mark:
        return results_.Mark(row).value_or(0);
    case TimeSpent:
        return static_cast<qlonglong>(record.TimeSpentSeconds);
    case LeftTheWindow:
        return static_cast<qlonglong>(record.FocusLostSeconds);
    default:
        return Text(row, column);
    }
}

// Vertical headers, other roles and sections out of range go to the base class, which numbers the
// rows from 1.
QVariant TResultsTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Header(static_cast<TColumn>(section));
}

// Announced as a layout change rather than a reset, so views keep their selection and current
// cell; in return the persistent indexes must be moved by hand to where their rows went.
void TResultsTable::sort(int column, Qt::SortOrder order)
{
    sortColumn_ = column;
    sortOrder_ = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken only after layoutAboutToBeChanged, because selection models turn their ranges into
    // persistent indexes in answer to that signal.
    const QModelIndexList before = persistentIndexList();
    // Remembers which TResults row each index stood on, since positions in rows_ lose their
    // meaning once it is sorted.
    std::vector<size_t> rowsBefore;
    for (const QModelIndex& index : before)
        rowsBefore.push_back(rows_[static_cast<size_t>(index.row())]);
    sortRows();
    QModelIndexList after;
    for (size_t i = 0; i < rowsBefore.size(); ++i) {
        // Sorting only permutes rows_, so the row is found. With rows 7, 3, 9 an index on position
        // 1 means row 3; if the order becomes 3, 9, 7, it moves to position 0 and keeps its
        // column.
        const auto found = std::find(rows_.begin(), rows_.end(), rowsBefore[i]);
        after << index(static_cast<int>(found - rows_.begin()), before[static_cast<qsizetype>(i)].column());
    }
    // The two lists are matched by position, so `after` must have one entry for each of `before`,
    // in the same order.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Emits nothing itself: the caller must wrap it in a reset or a layout change. A column of -1, as
// at the start, leaves the rows as they stand.
void TResultsTable::sortRows()
{
    if (sortColumn_ < 0 || sortColumn_ >= ColumnCount)
        return;
    const auto column = static_cast<TColumn>(sortColumn_);
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    // This list and the switch below go together: a numeric column left out here would be sorted
    // as text, and one added here without a case would be sorted by the seconds of lost focus.
    if (column == Date || column == Score || column == Addition || column == Total || column == Mark ||
        column == TimeSpent || column == LeftTheWindow) {
        // Each row's value is worked out once, so the comparisons touch plain doubles instead of
        // going back to the results.
        std::vector<std::pair<double, size_t>> numbers;
        numbers.reserve(rows_.size());
        for (size_t row : rows_) {
            const TRunRecord& record = results_.Record(row);
            double value = 0.0;
            switch (column) {
            case Date:
                value = static_cast<double>(record.Started.toMSecsSinceEpoch());
                break;
            case Score:
                value = record.Score;
                break;
            case Addition:
                value = results_.Addition(row).value_or(0);
                break;
            case Total:
                value = results_.Total(row);
                break;
            case Mark:
                value = results_.Mark(row).value_or(0);
                break;
            case TimeSpent:
                value = static_cast<double>(record.TimeSpentSeconds);
                break;
            default:
                value = static_cast<double>(record.FocusLostSeconds);
                break;
            }
            numbers.emplace_back(value, row);
        }
        // Descending swaps the comparison instead of reversing an ascending result, so ties keep
        // their order both ways: rows 2, 4, 6 with scores 5, 8, 5 become 4, 2, 6. The comparison
        // must stay strict, as the standard sort requires.
        std::stable_sort(numbers.begin(), numbers.end(), [&](const auto& a, const auto& b) {
            return descending ? a.first > b.first : a.first < b.first;
        });
        for (size_t i = 0; i < numbers.size(); ++i)
            rows_[i] = numbers[i].second;
        return;
    }
    // Ignores case and compares runs of digits as numbers, so that a name ending in 2 comes before
    // the same name ending in 10.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // The sort key is built once per row; comparing keys is much cheaper than collating two
    // strings at every step of the sort.
    std::vector<std::pair<QCollatorSortKey, size_t>> texts;
    texts.reserve(rows_.size());
    for (size_t row : rows_)
        texts.emplace_back(collator.sortKey(Text(row, column)), row);
    // As with the numbers, descending exchanges the operands, so equal texts stay in their earlier
    // order.
    std::stable_sort(texts.begin(), texts.end(), [&](const auto& a, const auto& b) {
        return descending ? b.first.compare(a.first) < 0 : a.first.compare(b.first) < 0;
    });
    for (size_t i = 0; i < texts.size(); ++i)
        rows_[i] = texts[i].second;
}

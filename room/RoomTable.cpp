// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/RoomTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <set>

#include "report/ReportText.h"
#include "run/Scoring.h"

namespace {

// Turns the rows of a room refresh into a Qt table model. SetRows compares the new rows with those
// held by a key per run and tells the views of removals, one reordering, insertions and changed
// cells, in that order. Views then ask data(), which gives the text of RoomCellText for display
// and, for sorting, a number where the text would sort wrongly. The text helpers and key helpers
// therefore come in pairs that branch on the same state of a row, and a change to one usually
// needs the other looked at.
QString resultText(const TRoomRow& row)
{
    if (row.State != TRoomRunState::Finished)
        return {};
    switch (row.End) {
    case TRunEnd::Completed:
        return row.ScoreText;
    case TRunEnd::BrokenOff:
        return QCoreApplication::translate("RoomTable", "прервано");
    case TRunEnd::TimeUp:
        return QCoreApplication::translate("RoomTable", "время истекло");
    }
    return {};
}

// A finished run's questions answered; a run going's question on screen, "5 из 5" staying until the
// qualitative question comes.
QString questionText(const TRoomRow& row)
{
    // The order of these checks matters: a finished run shows its count whatever page it was on,
    // and the qualitative question goes before the page number, which may still name the last
    // ordinary question.
    if (row.State == TRoomRunState::Finished)
        return ProgressText(row.Answered, row.QuestionCount);
    if (row.AtQualitativeQuestion)
        return QCoreApplication::translate("RoomTable", "теоретический вопрос");
    // An older program says only how many are answered, which is not the question on screen.
    if (!row.QuestionShown)
        return QCoreApplication::translate("RoomTable", "отвечено %1")
            .arg(ProgressText(row.Answered, row.QuestionCount));
    // Before the first page.
    if (*row.QuestionShown <= 0)
        return {};
    return ProgressText(*row.QuestionShown, row.QuestionCount);
}

// The question's order: the qualitative question after the last of the others.
int32_t questionKey(const TRoomRow& row)
{
    // Without a question on screen to go by, the number answered is the key, the same number that
    // questionText shows. With 5 questions the qualitative one gets 6, so it sorts after a run
    // that still shows 5.
    if (row.State == TRoomRunState::Finished || !row.QuestionShown)
        return row.Answered;
    return row.AtQualitativeQuestion ? row.QuestionCount + 1 : *row.QuestionShown;
}

// The left-overs, then the runs going, those without a heartbeat, and those finished, each by its mark.
QVariant resultKey(const TRoomRow& row)
{
    // Every state gets a double, so the view compares numbers with numbers. The negative values
    // keep unfinished runs below a score of 0 or more.
    switch (row.State) {
    case TRoomRunState::Outdated:
        return -4.0;
    case TRoomRunState::AheadOfTheClock:
        return -3.0;
    case TRoomRunState::Going:
        return -2.0;
    case TRoomRunState::NoConnection:
        return -1.0;
    case TRoomRunState::Finished:
        break;
    }
    // A run broken off or out of time has no mark to show, so it gets -0.5: above each unfinished
    // state, the nearest being -1, and below a score of 0.
    return row.End == TRunEnd::Completed ? row.Score : -0.5;
}

QString lastActionText(const TRoomRow& row)
{
    // The age of the last good read matters only where the row would otherwise show a last action.
    // The other states skip this and are named by the second switch, even if SecondsUnread is set.
    switch (row.State) {
    case TRoomRunState::Going:
    case TRoomRunState::Finished:
        // The rest of the row is as the file read whole last.
        if (row.SecondsUnread)
            return QCoreApplication::translate("RoomTable", "нет данных %1")
                .arg(SpanText(*row.SecondsUnread));
        break;
    default:
        break;
    }
    switch (row.State) {
    case TRoomRunState::NoConnection:
        return QCoreApplication::translate("RoomTable", "нет связи");
    case TRoomRunState::Outdated:
        return QCoreApplication::translate("RoomTable", "устарел");
    case TRoomRunState::AheadOfTheClock:
        return QCoreApplication::translate("RoomTable", "время в будущем");
    case TRoomRunState::Going:
    case TRoomRunState::Finished:
        break;
    }
    // Reached only by a run going or finished whose SecondsUnread is empty.
    return AgoText(row.SecondsSinceLastAction);
}

// The last actions in time, then the runs without a heartbeat by its age, those dated ahead, and the
// left-overs of earlier days by their age.
qlonglong lastActionKey(const TRoomRow& row)
{
    // Each state has a band of its own, set apart by powers of two. 1LL << 40 seconds is over
    // 30,000 years, so no real age crosses into the next band: a run 90 seconds without a
    // heartbeat gets 2^40 + 90, still below 2^41. Runs dated ahead share one key, as their age
    // means nothing.
    switch (row.State) {
    case TRoomRunState::NoConnection:
        return row.SecondsSinceHeartbeat + (1LL << 40);
    case TRoomRunState::AheadOfTheClock:
        return 1LL << 41;
    case TRoomRunState::Outdated:
        return row.SecondsSinceHeartbeat + (1LL << 42);
    case TRoomRunState::Going:
    case TRoomRunState::Finished:
        break;
    }
    return row.SecondsSinceLastAction;
}

// A run's row is the same row while it goes and once it is finished.
QString key(const TRoomRow& row)
{
    // Without a run id, the paths of the row's files stand in for it, so such a row is a different
    // one as soon as either path changes.
    return row.RunId.isEmpty() ? row.StatusPath + row.ReportPath : row.RunId;
}

// The keys of `rows`, a repeated one numbered: two status files may name one run.
std::vector<QString> keysOf(const std::vector<TRoomRow>& rows)
{
    std::vector<QString> keys;
    std::map<QString, int> repeats;
    for (const TRoomRow& row : rows) {
        const QString plain = key(row);
        // The count before the increment, so the first row keeps its plain key: three rows of key
        // A become A, A\n1 and A\n2. The numbers follow the order in `rows`. SetRows relies on the
        // keys differing, since it looks rows up by them.
        const int repeat = repeats[plain]++;
        keys.push_back(repeat == 0 ? plain : plain + u'\n' + QString::number(repeat));
    }
    return keys;
}

} // namespace

// Division drops the remainder, so 119 seconds read as 1 minute. 3900 seconds give 3900 / 3600 = 1
// hour and 65 % 60 = 5 minutes.
QString SpanText(int64_t seconds)
{
    if (seconds < 60)
        return QCoreApplication::translate("RoomTable", "%1 с").arg(seconds);
    if (seconds < 3600)
        return QCoreApplication::translate("RoomTable", "%1 мин").arg(seconds / 60);
    return QCoreApplication::translate("RoomTable", "%1 ч %2 мин").arg(seconds / 3600).arg(seconds / 60 % 60);
}

QString AgoText(int64_t seconds)
{
    return SpanText(seconds) + QCoreApplication::translate("RoomTable", " назад");
}

// Serves both the display and, in data(), the sorting of the columns without a numeric key, so a
// change of wording there changes the sort order too.
QString RoomCellText(const TRoomRow& row, int column)
{
    switch (column) {
    case TRoomTable::Learner:
        return row.LearnerName;
    case TRoomTable::Account:
        return row.OwnerAccount;
    case TRoomTable::Group:
        return row.GroupNumber;
    case TRoomTable::Computer:
        return row.Host;
    case TRoomTable::Test:
        return row.TestName;
    case TRoomTable::Question:
        return questionText(row);
    case TRoomTable::RightAtOnce:
        return QString::number(row.RightAtOnce);
    case TRoomTable::TimeLeft:
        // A run without a time left to tell shows an empty cell rather than a zero.
        return row.SecondsLeft ? DurationText(*row.SecondsLeft) : QString();
    case TRoomTable::LastAction:
        return lastActionText(row);
    case TRoomTable::LeftTheWindow:
        return FocusLossText(row.FocusLosses, row.FocusLostSeconds);
    case TRoomTable::Result:
        return resultText(row);
    case TRoomTable::Marks:
        return RecordMarksText(row.Marks);
    }
    return {};
}

// Works in steps that each leave rows_ matching what the views were told. For example, with A B C
// D shown and D A X C coming, B is removed, the rest is reordered to D A C, and X is inserted at
// row 2. The begin and end calls must enclose each change of rows_, or views and proxies lose
// track of the rows.
void TRoomTable::SetRows(std::vector<TRoomRow> rows)
{
    const std::vector<QString> keys = keysOf(rows);
    const std::set<QString> kept(keys.begin(), keys.end());
    std::vector<QString> shownKeys = keysOf(rows_);
    // The rows gone, a run of neighbours at a time.
    for (size_t end = rows_.size(); end > 0;) {
        if (kept.count(shownKeys[end - 1]) > 0) {
            --end;
            continue;
        }
        size_t begin = end - 1;
        while (begin > 0 && kept.count(shownKeys[begin - 1]) == 0)
            --begin;
        // Qt takes the last row inclusively, while the erase below takes an end one past it.
        beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(begin),
                    rows_.begin() + static_cast<std::ptrdiff_t>(end));
        // Erased in step with rows_, so that shownKeys[i] goes on naming rows_[i] for the lookup
        // below.
        shownKeys.erase(shownKeys.begin() + static_cast<std::ptrdiff_t>(begin),
                        shownKeys.begin() + static_cast<std::ptrdiff_t>(end));
        endRemoveRows();
        end = begin;
    }
    // The rows kept, in their new order: moved as one change of the layout, which the view's selection
    // follows.
    std::map<QString, size_t> shownAt;
    for (size_t i = 0; i < shownKeys.size(); ++i)
        shownAt.emplace(shownKeys[i], i);
    // Every row left has its key among the new ones, so `order` holds each old row number once,
    // listed by new position. In the example A C D is held, D A C is wanted, and `order` is 2, 0,
    // 1.
    std::vector<size_t> order;
    std::vector<QString> placed;
    for (const QString& key : keys)
        if (const auto at = shownAt.find(key); at != shownAt.end()) {
            order.push_back(at->second);
            placed.push_back(key);
        }
    // Rows already in ascending order need no move, which spares the views a layout change on an
    // ordinary refresh.
    if (!std::is_sorted(order.begin(), order.end())) {
        // Must come before persistentIndexList() is read: on this signal a proxy or view may
        // create the persistent indexes it wants carried over.
        emit layoutAboutToBeChanged();
        std::vector<int> movedTo(order.size());
        std::vector<TRoomRow> reordered;
        reordered.reserve(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            // The inverse of `order`, from old row to new. For 2, 0, 1 it is 1, 2, 0: old row 0
            // goes to row 1.
            movedTo[order[i]] = static_cast<int>(i);
            reordered.push_back(std::move(rows_[order[i]]));
        }
        rows_ = std::move(reordered);
        QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& index : from)
            to << index.sibling(movedTo[static_cast<size_t>(index.row())], index.column());
        changePersistentIndexList(from, to);
        emit layoutChanged();
    }
    // Now the rows kept are in place: the new ones go in between, and those that changed say so.
    std::vector<std::pair<int, int>> changed;
    for (size_t at = 0; at < rows.size();) {
        // `placed` mirrors the keys of rows_ as it grows, so equality means that this row is
        // already where it belongs. Otherwise keys[at] is new, because the kept rows are in their
        // final order.
        if (at < placed.size() && placed[at] == keys[at]) {
            // Equal rows are left alone, so a refresh that found nothing new emits nothing.
            if (!(rows_[at] == rows[at])) {
                rows_[at] = std::move(rows[at]);
                const int row = static_cast<int>(at);
                // Neighbouring changed rows join into one range: changes in rows 3, 4 and 7 give 3
                // to 4 and 7 to 7.
                if (!changed.empty() && changed.back().second == row - 1)
                    changed.back().second = row;
                else
                    changed.emplace_back(row, row);
            }
            ++at;
            continue;
        }
        // Takes in all the new rows up to the next kept one, to announce them as one insertion.
        size_t end = at + 1;
        while (end < rows.size() && shownAt.count(keys[end]) == 0)
            ++end;
        beginInsertRows({}, static_cast<int>(at), static_cast<int>(end - 1));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at),
                     std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(at)),
                     std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(end)));
        placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(at),
                      keys.begin() + static_cast<std::ptrdiff_t>(at),
                      keys.begin() + static_cast<std::ptrdiff_t>(end));
        endInsertRows();
        at = end;
    }
    // The row numbers noted are still right here, since every later insertion went in below them.
    for (const auto& [first, last] : changed)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}

int TRoomTable::rowCount(const QModelIndex& parent) const
{
    // The table is flat: under a valid parent, that is a cell, there are no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TRoomTable::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TRoomTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TRoomRow& row = Row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return RoomCellText(row, index.column());
    case TestKeyRole:
        return row.TestKey;
    case SortRole:
        switch (index.column()) {
        case Question:
            return questionKey(row);
        case RightAtOnce:
            return row.RightAtOnce;
        case TimeLeft:
            // -1 puts runs without a time left before one with 0 seconds left.
            return row.SecondsLeft ? QVariant(static_cast<qlonglong>(*row.SecondsLeft)) : QVariant(-1LL);
        case LastAction:
            return lastActionKey(row);
        case LeftTheWindow:
            // Time away decides first and the number of leavings breaks ties, as long as it stays
            // under 1000: 12 seconds in 3 leavings give 12003.
            return static_cast<qlonglong>(row.FocusLostSeconds) * 1000 + row.FocusLosses;
        case Result:
            return resultKey(row);
        default:
            return RoomCellText(row, index.column());
        }
    default:
        return {};
    }
}

QVariant TRoomTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The headers stand in the order of TColumn, which indexes them, so a new column needs its
    // header at the same place. The macro only marks the texts for translation; they are
    // translated at each call.
    static const char* const Headers[ColumnCount] = {QT_TRANSLATE_NOOP("RoomTable", "Фамилия и инициалы"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Учетная запись"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Группа"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Компьютер"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Тест"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Вопрос"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Верно сразу"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Осталось"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Последнее действие"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Уходил из окна"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Результат"),
                                                     QT_TRANSLATE_NOOP("RoomTable", "Отметки")};
    return section >= 0 && section < ColumnCount ? QCoreApplication::translate("RoomTable", Headers[section])
                                                 : QVariant();
}

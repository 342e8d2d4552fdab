// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/RoomTable.h"

#include "report/ReportText.h"
#include "run/Scoring.h"

namespace {

QString resultText(const TRoomRow& row)
{
    if (row.State != TRoomRunState::Finished)
        return {};
    switch (row.End) {
    case TRunEnd::Completed:
        return row.ScoreText;
    case TRunEnd::BrokenOff:
        return QString::fromUtf8("прервано");
    case TRunEnd::TimeUp:
        return QString::fromUtf8("время истекло");
    }
    return {};
}

// A finished run's questions answered; a run going's question on screen, "5 из 5" staying until the
// qualitative question comes.
QString questionText(const TRoomRow& row)
{
    if (row.State == TRoomRunState::Finished)
        return ProgressText(row.Answered, row.QuestionCount);
    if (row.AtQualitativeQuestion)
        return QString::fromUtf8("теоретический вопрос");
    // An older program says only how many are answered, which is not the question on screen.
    if (!row.QuestionShown)
        return QString::fromUtf8("отвечено %1").arg(ProgressText(row.Answered, row.QuestionCount));
    // Before the first page.
    if (*row.QuestionShown <= 0)
        return {};
    return ProgressText(*row.QuestionShown, row.QuestionCount);
}

// The question's order: the qualitative question after the last of the others.
int32_t questionKey(const TRoomRow& row)
{
    if (row.State == TRoomRunState::Finished || !row.QuestionShown)
        return row.Answered;
    return row.AtQualitativeQuestion ? row.QuestionCount + 1 : *row.QuestionShown;
}

// The left-overs, then the runs going, those without a heartbeat, and those finished, each by its mark.
QVariant resultKey(const TRoomRow& row)
{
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
    return row.End == TRunEnd::Completed ? row.Score : -0.5;
}

QString lastActionText(const TRoomRow& row)
{
    switch (row.State) {
    case TRoomRunState::NoConnection:
        return QString::fromUtf8("нет связи");
    case TRoomRunState::Outdated:
        return QString::fromUtf8("устарел");
    case TRoomRunState::AheadOfTheClock:
        return QString::fromUtf8("время в будущем");
    case TRoomRunState::Going:
    case TRoomRunState::Finished:
        break;
    }
    return AgoText(row.SecondsSinceLastAction);
}

// The last actions in time, then the runs without a heartbeat by its age, those dated ahead, and the
// left-overs of earlier days by their age.
qlonglong lastActionKey(const TRoomRow& row)
{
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

QString key(const TRoomRow& row)
{
    return row.RunId.isEmpty() ? row.StatusPath + row.ReportPath : row.RunId;
}

} // namespace

QString AgoText(int64_t seconds)
{
    if (seconds < 60)
        return QString::fromUtf8("%1 с назад").arg(seconds);
    if (seconds < 3600)
        return QString::fromUtf8("%1 мин назад").arg(seconds / 60);
    return QString::fromUtf8("%1 ч %2 мин назад").arg(seconds / 3600).arg(seconds / 60 % 60);
}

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

void TRoomTable::SetRows(std::vector<TRoomRow> rows)
{
    const bool sameRuns =
        rows.size() == rows_.size() &&
        std::equal(rows.begin(), rows.end(), rows_.begin(), [](const TRoomRow& a, const TRoomRow& b) {
            return key(a) == key(b) && a.State == b.State;
        });
    if (!sameRuns) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    rows_ = std::move(rows);
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int TRoomTable::rowCount(const QModelIndex& parent) const
{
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
            return row.SecondsLeft ? QVariant(static_cast<qlonglong>(*row.SecondsLeft)) : QVariant(-1LL);
        case LastAction:
            return lastActionKey(row);
        case LeftTheWindow:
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
    static const char* const Headers[ColumnCount] = {
        "Фамилия и инициалы", "Учетная запись", "Группа",
        "Компьютер",          "Тест",           "Вопрос",
        "Верно сразу",        "Осталось",       "Последнее действие",
        "Уходил из окна",     "Результат",      "Отметки"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(Headers[section]) : QVariant();
}

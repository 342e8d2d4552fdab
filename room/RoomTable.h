// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "room/RoomModel.h"

// The room's rows as the teacher's table shows them: the texts of each cell, a sort key for each
// (Qt::UserRole: numbers sort as numbers, times as times), and the row's test (TestKeyRole) for the filter.
class TRoomTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        Learner,
        Account,
        Group,
        Computer,
        Test,
        Question,
        RightAtOnce,
        TimeLeft,
        LastAction,
        LeftTheWindow,
        Result,
        Marks,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole;
    static constexpr int TestKeyRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // Only what differs from the rows shown changes: the rows gone are removed, those kept move as one
    // change of the layout and change in place, the new ones are inserted; so the view keeps its selection
    // and its sorting and filtering proxy works on the rows that changed alone.
    void SetRows(std::vector<TRoomRow> rows);
    const TRoomRow& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<TRoomRow> rows_;
};

// "12 с", "5 мин", "1 ч 5 мин"
QString SpanText(int64_t seconds);
// "12 с назад", "5 мин назад", "1 ч 5 мин назад"
QString AgoText(int64_t seconds);
// What the cell of `column` says of `row`.
QString RoomCellText(const TRoomRow& row, int column);

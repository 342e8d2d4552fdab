// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "results/ResultsModel.h"
#include "system/RegionalSettings.h"

// The rows of TResults that a view shows: one test's runs as the filters leave them, or one learner's
// history. Each cell's display text is as the class table writes it; SortRole gives the value a column
// sorts by (numbers as numbers, dates by time); the table sorts itself (sort), faster than a proxy would.
class TResultsTable : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum TColumn
    {
        Learner,
        Group,
        Date,
        Score,
        Addition,
        Total,
        Mark,
        Ending,
        TimeSpent,
        LeftTheWindow,
        Marks,
        Folder,
        Test,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole + 1;
    // The row's index in TResults.
    static constexpr int RowRole = Qt::UserRole + 2;

    TResultsTable(const TResults& results, TRegionalSettings regionalSettings, QObject* parent = nullptr);

    // Shows these rows of the results; a reset, since a filter may change any of them.
    void SetRows(std::vector<size_t> rows);
    const std::vector<size_t>& Rows() const { return rows_; }
    // The rows' values changed (an addition, the rule), not which rows there are.
    void ValuesChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Orders the rows by the column, and keeps that order through later SetRows: numbers and dates by
    // their values, texts as the locale orders them; ties keep the rows' order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The display text of a cell of TResults' row `row`.
    QString Text(size_t row, TColumn column) const;
    static QString Header(TColumn column);

private:
    void sortRows();

    const TResults& results_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    TRegionalSettings regionalSettings_;
    std::vector<size_t> rows_;
};

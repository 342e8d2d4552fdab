// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QByteArray>
#include <QString>

#include "docserver/WordUnit.h"
#include "results/ResultsTable.h"

// The table the desk shows, for a spreadsheet: the columns of `table` but the hidden ones, the rows in the
// order shown. Written as .xlsx or .ods by the document server (SaveTableAsSpreadsheet), the scores, the
// additions, the totals and the marks are numbers; the rule of the mark stands under the table. As CSV, the
// class table's conventions (ClassTableCsvLine), without the rule, which a spreadsheet would take for a row.

struct TShownTable
{
    const TResultsTable* Table = nullptr;
    std::vector<TResultsTable::TColumn> Columns;
    // TResults' rows in the order the view shows them.
    std::vector<size_t> Rows;
};

std::vector<std::vector<TSpreadsheetCell>>
SpreadsheetOfTable(const TShownTable& shown, const TResults& results, const QString& ruleText);
QByteArray CsvOfTable(const TShownTable& shown);

// "…/Итоги «Физика».xlsx": a name for the export of `testName`'s table, the characters a file name cannot
// hold replaced.
QString ExportFileName(const QString& folder, const QString& testName, const QString& extension);

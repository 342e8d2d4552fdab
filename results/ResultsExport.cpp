// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsExport.h"

#include <QDir>
#include <QStringList>

#include "report/ClassTable.h"
#include "report/ScoreCheck.h"

namespace {

// The number a cell carries beside its text, for a spreadsheet to reckon with; a cell without one
// is text alone. A score that does not add up gives no score, total or mark, whatever its text
// says. An addition is kept in tenths, so 3 goes out as 0.3.
std::optional<double> numberOf(const TResults& results, size_t row, TResultsTable::TColumn column)
{
    const TRunRecord& record = results.Record(row);
    switch (column) {
    case TResultsTable::Score:
        return ScoreAddsUp(record.Score) ? std::optional<double>(record.Score) : std::nullopt;
    case TResultsTable::Addition:
        if (const std::optional<TAdditionTenths> tenths = results.Addition(row))
            return *tenths / 10.0;
        return std::nullopt;
    case TResultsTable::Total:
        return ScoreAddsUp(record.Score) ? std::optional<double>(results.Total(row)) : std::nullopt;
    case TResultsTable::Mark:
        if (const std::optional<int> mark = results.Mark(row))
            return *mark;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::vector<std::vector<TSpreadsheetCell>>
SpreadsheetOfTable(const TShownTable& shown, const TResults& results, const QString& ruleText)
{
    std::vector<std::vector<TSpreadsheetCell>> rows;
    std::vector<TSpreadsheetCell> header;
    for (TResultsTable::TColumn column : shown.Columns)
        header.push_back({TResultsTable::Header(column), std::nullopt});
    rows.push_back(std::move(header));
    for (size_t row : shown.Rows) {
        std::vector<TSpreadsheetCell> cells;
        for (TResultsTable::TColumn column : shown.Columns)
            cells.push_back({shown.Table->Text(row, column), numberOf(results, row, column)});
        rows.push_back(std::move(cells));
    }
    // An empty row parts the rule from the runs above it; an empty `ruleText` adds neither row.
    if (!ruleText.isEmpty()) {
        rows.push_back({});
        rows.push_back({{ruleText, std::nullopt}});
    }
    return rows;
}

QByteArray CsvOfTable(const TShownTable& shown)
{
    QStringList header;
    for (TResultsTable::TColumn column : shown.Columns)
        header << TResultsTable::Header(column);
    QString text = ClassTableCsvLine(header);
    for (size_t row : shown.Rows) {
        QStringList fields;
        for (TResultsTable::TColumn column : shown.Columns)
            fields << shown.Table->Text(row, column);
        text += ClassTableCsvLine(fields);
    }
    // The byte order mark stands first, so that a spreadsheet reads the Cyrillic as UTF-8 and not
    // in a local code page.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString ExportFileName(const QString& folder, const QString& testName, const QString& extension)
{
    QString name =
        testName.isEmpty() ? QString::fromUtf8("Итоги") : QString::fromUtf8("Итоги «%1»").arg(testName);
    // A slash would be taken for a folder: a test "Физика 1/2" becomes "Физика 1_2" in the name.
    for (QChar& unit : name)
        if (unit == u'/' || unit == u'\\' || unit.category() == QChar::Other_Control)
            unit = u'_';
    // Cut before the extension is joined, so that a long name cannot lose it: 130 characters give
    // the first 120 and then ".xlsx".
    return QDir(folder).filePath(name.left(120) + u'.' + extension);
}

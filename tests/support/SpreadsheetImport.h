// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace testsupport {

// The cells of a CSV file as the office's spreadsheet reads it with its import dialog's defaults: Tab,
// Comma and Semicolon all separate fields, '"' quotes them, UTF-8, from the first line. Runs a converting
// office of its own, in the test's directory, and leaves no process behind; throws std::runtime_error when
// the office cannot read the file.
QList<QStringList> importCsvAsTheSpreadsheetDoes(const QString& csvPath);

} // namespace testsupport

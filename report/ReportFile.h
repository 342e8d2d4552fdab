#pragma once

#include <QString>

// "Отчет_" + the learner's name + ".htm", every character of the name that cannot stand in a file name
// (\ / : * ? " < > |, the control characters) replaced by "_". From the second copy on, " (n)" stands in
// front of ".htm". A name that would make the file name longer than the 255 bytes a file name may hold is
// shortened in the file name only, at a character boundary.
QString ReportFileName(const QString& learnerName, int copyNumber = 1);

// Writes the filled report into `directory` (ending with "/") under the first of ReportFileName(name, 1),
// ReportFileName(name, 2) ... that is free, so that no earlier report is ever replaced: in Windows-1251
// with CR LF after every line, characters beyond the code page as character references. Returns the path
// written; throws std::runtime_error naming the file when it cannot be written.
QString WriteReportFile(const QString& directory, const QString& learnerName, const QString& reportText);

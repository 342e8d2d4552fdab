// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include "report/RunRecord.h"
#include "system/AtomicFile.h"

// "Отчет_" + the learner's name + ".htm", the name's trailing dots and blanks left out (the report itself
// keeps the name as typed), every character of the name that cannot stand in a file name (\ / : * ? " < > |,
// the control characters) replaced by "_", the bidirectional controls (which would show the name's end
// turned around, "…mth.exe.png") left out. From the second copy on, " (n)" stands in front of ".htm". A name
// that would make the file name (or its record's, which ends in ".json") longer than the 255 bytes a file
// name may hold is shortened in the file name only, at a character boundary.
QString ReportFileName(const QString& learnerName, int copyNumber = 1);

// Writes the filled report into `directory` (ending with "/") under the first of ReportFileName(name, 1),
// ReportFileName(name, 2) ... that is free, so that no earlier report is ever replaced: in Windows-1251
// with CR LF after every line, characters beyond the code page as character references. Returns the path
// written; throws std::runtime_error naming the file when it cannot be written.
QString WriteReportFile(const QString& directory, const QString& learnerName, const QString& reportText);

struct TWrittenReport
{
    QString ReportPath;
    QString RecordPath;
    // The run stood in the folder already, whole, and nothing was written.
    bool PlacedBefore = false;
};

// As WriteReportFile, and the run's record beside the report under the same base name with ".json"
// (its ReportFile set to the report's file name, its ReportBytes to the report's size). A number whose
// record name is taken is passed over as well, so that a report and its record always belong together.
// The two are placed as one (WriteNewFilesTogether): no report ever stands without its record.
//
// A run is placed once: the folder is first looked through for the record's run id (FindRecordedRun).
// When the run stands there whole, nothing is written (PlacedBefore); when its record stands without its
// whole report (a writer killed between the two, or cut short), the pair is completed under those names:
// the record replaced by `record` and the report by this one, each whole.
TWrittenReport WriteReportAndRecord(const QString& directory, const QString& learnerName,
                                    const QString& reportText, TRunRecord record,
                                    const TFileCalls& calls = SystemFileCalls());

// As WriteReportAndRecord for a report already encoded for its file (one kept in the outbox): the name is
// claimed anew in `directory`, never replacing anything.
TWrittenReport WriteEncodedReportAndRecord(const QString& directory, const QString& learnerName,
                                           const QByteArray& encodedReport, TRunRecord record);

// The record of the run `runId` among the reports of `learnerName` in `directory`, under the names
// WriteReportAndRecord gives them, found without listing the folder (a drop box cannot be listed); with
// whether its report stands beside it whole. A record that does not read (cut short) is nobody's. The
// search ends after ten numbers in a row that hold neither.
struct TRecordedRun
{
    QString RecordPath;
    QString ReportPath;
    TRunRecord Record;
    // The report is as large as the record says, or, for a record that does not say, not empty.
    bool ReportWhole = false;
};
std::optional<TRecordedRun> FindRecordedRun(const QString& directory, const QString& learnerName,
                                            const QString& runId);

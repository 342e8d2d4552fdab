// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "report/ClassTableRebuilder.h"
#include "report/ReportsFolder.h"
#include "report/RunJournal.h"
#include "report/RunRecord.h"
#include "report/RunStatusWriter.h"
#include "system/Error.h"
#include "system/RegionalSettings.h"

// How a run's report was delivered: the report's path, or the failure; the problems of a report written all
// the same (the fallback folder, the class table).
struct TReportDelivery
{
    QString ReportPath;
    std::vector<TError> Problems;
    std::exception_ptr Failure;
};

// What the delivery of one run's report needs, copied: it runs on the journal's writer while the run goes
// on to the next learner.
struct TRunReportWork
{
    TReportsPlace Place;
    QStringList ReportTemplate;
    // The run as it ended; its report shows ReportValuesOf it.
    TRunRecord Record;
    TRegionalSettings RegionalSettings;
    // The run's journal, written at once: the delivery runs on its writer already.
    TRunJournal Journal;
    std::shared_ptr<TClassTableRebuilder> ReportsWorker;
    std::shared_ptr<TRunStatusWriter> StatusWriter;
};

// Writes the run's report, with its record and the class table, then removes the journal (or keeps it,
// undelivered, when no folder took the report) and delivers the runs kept before; the run's status goes
// whatever becomes of the report. Never throws: a failure is in the answer.
TReportDelivery DeliverRunReport(const TRunReportWork& work);

// The same on `writer` when there is one, after the journal's writes handed over before, so that a share
// that hangs never holds up the window; `done` then runs on the window thread, unless `receiver` has gone
// by then (the program is ending, and its end waits for the writer). Without a writer, at once.
void DeliverRunReportThen(TRunReportWork work, const std::shared_ptr<TWriterThread>& writer,
                          QObject* receiver, std::function<void(const TReportDelivery&)> done);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/RunReport.h"

#include <stdexcept>
#include <utility>

#include <QDir>
#include <QPointer>
#include <QScopeGuard>

#include "report/ReportText.h"

TReportDelivery DeliverRunReport(const TRunReportWork& work)
{
    TReportDelivery delivery;
    TRunJournal journal = work.Journal;
    // The run is over whatever becomes of its report: the room sees it among the finished ones, or, with no
    // folder that took the report, no more.
    const auto statusGoes = qScopeGuard([&work] {
        if (work.StatusWriter)
            work.StatusWriter->Remove();
    });
    try {
        TDeliveredReport delivered;
        try {
            delivered = DeliverReport(
                work.Place.Folder, work.Place.Fallback, work.Record.LearnerName,
                FillReport(work.ReportTemplate, ReportValuesOf(work.Record, work.RegionalSettings)),
                work.Record, work.RegionalSettings, work.ReportsWorker.get());
        } catch (const std::runtime_error& failure) {
            // No folder took the report: the journal keeps the run for a later delivery, and the next run
            // gets a journal of its own.
            if (!journal.KeepUndelivered(work.Record))
                throw;
            throw TFailure(ErrorCausedBy(TErrorKind::ReportKept, ErrorOfException(failure)));
        }
        // The report is on disk: the journal has done its work.
        journal.Remove();
        // A folder takes reports again: those of runs this program could not deliver before go now.
        if (journal.IsKept())
            for (const TRecoveredRun& run :
                 RecoverAbandonedRuns(journal.Directory(), work.Place.Folder, work.Place.Fallback,
                                      work.ReportTemplate, work.RegionalSettings, work.ReportsWorker.get()))
                qInfo("The report of %s, kept until now, is delivered as %s", qUtf8Printable(run.LearnerName),
                      qUtf8Printable(run.Delivered.Written.ReportPath));
        if (delivered.FallbackReason) {
            TError elsewhere = ErrorCausedBy(TErrorKind::ReportWentElsewhere, *delivered.FallbackReason);
            elsewhere.File = work.Place.Folder;
            elsewhere.OtherFile = delivered.Written.ReportPath;
            delivery.Problems.push_back(std::move(elsewhere));
        }
        if (delivered.ClassTableFailure)
            delivery.Problems.push_back(
                ErrorCausedBy(TErrorKind::ClassTableNotRebuilt, *delivered.ClassTableFailure));
        delivery.ReportPath = delivered.Written.ReportPath;
    } catch (...) {
        delivery.Failure = std::current_exception();
    }
    return delivery;
}

void DeliverRunReportThen(TRunReportWork work, const std::shared_ptr<TWriterThread>& writer,
                          QObject* receiver, std::function<void(const TReportDelivery&)> done)
{
    if (!writer) {
        done(DeliverRunReport(work));
        return;
    }
    // After the journal's writes handed over before, so that the journal is removed only after them. The
    // answer comes back to the window thread through the writer, which drops it once it has ended; a
    // receiver that has gone by then needs none (the program is ending).
    writer->Post([work = std::move(work), receiver = QPointer<QObject>(receiver), done = std::move(done),
                  answer = writer->Answerer()] {
        const TReportDelivery delivery = DeliverRunReport(work);
        answer([receiver, done, delivery] {
            if (receiver)
                done(delivery);
        });
    });
}

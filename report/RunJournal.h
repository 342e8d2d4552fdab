// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "report/ReportText.h"
#include "report/ReportsFolder.h"
#include "report/RunRecord.h"
#include "system/OwnerMark.h"
#include "system/RegionalSettings.h"
#include "system/WriterThread.h"

// The journal of the running test: what its report and record would hold if the run ended now, written
// after every change of that, so that a program killed outright, a crash or a power cut loses nothing. One
// file per run in the user's state directory, named after the program's owner mark and the run's id, so
// that neither two programs nor two runs of one program ever share one; it holds no password.
struct TRunJournalEntry
{
    TOwnerMark Owner;
    TRunRecord Record;
    // The run has ended, and its report reached no folder: the record says how it ended, and the journal
    // waits for a delivery that succeeds.
    bool Undelivered = false;
};

QByteArray RunJournalToJson(const TRunJournalEntry& entry);
std::optional<TRunJournalEntry> RunJournalFromJson(const QByteArray& json, QString* why);

class TRunJournal
{
public:
    // No journal: writes and removals do nothing.
    TRunJournal() = default;
    // The journals of this program's runs in `directory`.
    explicit TRunJournal(const QString& directory);

    // From now on the writes and removals go to `writer`, in order, and return at once; without one they
    // are done at once.
    void WriteOn(std::shared_ptr<TWriterThread> writer) { writer_ = std::move(writer); }
    const std::shared_ptr<TWriterThread>& Writer() const { return writer_; }
    // The same journal written at once: for work that runs on the writer already, after the writes before.
    TRunJournal AtOnce() const;
    // Until what was handed to the writer so far is on disk.
    void WaitUntilWritten() const;

    bool IsKept() const { return !directory_.isEmpty(); }
    QString Directory() const { return directory_; }
    // The journal of the run begun last; empty before the first.
    QString Path() const { return path_; }

    // A new run: its journal is a file of its own, and the journal of a run before it stays as it is.
    void BeginRun(const QString& runId);
    // Replaces the run's journal with the run as it stands, whole and flushed to disk; on the writer, a
    // record not yet begun gives way to a newer one. A failure is logged: the learner's run goes on.
    void Write(const TRunRecord& record);
    // The run has its report, or never had an answer.
    void Remove();
    // The run has ended and its report reached no folder: the journal stays, saying how the run ended,
    // until RecoverAbandonedRuns delivers it (after this program's next report that reaches a folder, or
    // at the next start). False, logged, when it could not be written. Always at once: it is part of a
    // delivery, which runs on the writer itself.
    bool KeepUndelivered(const TRunRecord& record);

private:
    QString directory_;
    QString path_;
    std::shared_ptr<TWriterThread> writer_;
};

// A run recovered from the journal of a program that is gone.
struct TRecoveredRun
{
    QString LearnerName;
    TDeliveredReport Delivered;
};

// Every journal in `directory` whose program is gone (of this computer, and no longer running) becomes the
// report of a broken-off run, as the program would have written it, with its record and the class table,
// in `reportsFolder` (or `fallbackFolder`); the journal is removed only after that. A journal whose run
// ended undelivered is reported as it ended, also while its own program still runs. Each journal is first
// claimed by renaming it to a name that carries this program's mark, so that of programs started at once
// exactly one reports it; a claim whose program is gone (or of an earlier boot) is taken over. A run whose
// id already has its record and its whole report in either folder is not reported again: its journal is
// removed. A record of it left without its whole report (a writer killed in between, or an older
// program's empty claim on a share) says how the run ended: the report is completed beside it from that
// record. Journals of programs
// still running and of other computers are left alone (the log says how many of the latter there are). A
// journal that cannot be read is moved aside under a name that says so. A report that cannot be written
// anywhere keeps its journal for the next start; that failure is logged. Given `worker`, the class table
// is rebuilt there.
std::vector<TRecoveredRun> RecoverAbandonedRuns(const QString& directory, const QString& reportsFolder,
                                                const QString& fallbackFolder,
                                                const QStringList& templateLines,
                                                const TRegionalSettings& regionalSettings,
                                                TClassTableRebuilder* worker = nullptr);

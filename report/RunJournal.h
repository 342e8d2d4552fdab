#pragma once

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

// The journal of the running test: what its report and record would hold if the run ended now, written
// after every change of that, so that a program killed outright, a crash or a power cut loses nothing. One
// file per running program in the user's state directory, named after the program's owner mark so that
// two programs never share one; it holds no password.
struct TRunJournalEntry
{
    TOwnerMark Owner;
    TRunRecord Record;
};

QByteArray RunJournalToJson(const TRunJournalEntry& entry);
std::optional<TRunJournalEntry> RunJournalFromJson(const QByteArray& json, QString* why);

class TRunJournal
{
public:
    // No journal: writes and removals do nothing.
    TRunJournal() = default;
    // The journal of this program in `directory`.
    explicit TRunJournal(const QString& directory);

    bool IsKept() const { return !path_.isEmpty(); }
    QString Path() const { return path_; }

    // Replaces the journal with the run as it stands, whole and flushed to disk. A failure is logged: the
    // learner's run goes on.
    void Write(const TRunRecord& record);
    // The run has its report, or never had an answer.
    void Remove();

private:
    QString path_;
};

// A run recovered from the journal of a program that is gone.
struct TRecoveredRun
{
    QString LearnerName;
    TDeliveredReport Delivered;
};

// Every journal in `directory` whose program is gone (of this computer, and no longer running) becomes the
// report of a broken-off run, as the program would have written it, with its record and the class table,
// in `reportsFolder` (or `fallbackFolder`); the journal is removed only after that. Journals of programs
// still running and of other computers are left alone (the log says how many of the latter there are). A
// journal that cannot be read is moved aside under a name that says so. A report that cannot be written
// anywhere keeps its journal for the next start; that failure is logged. Given `worker`, the class table
// is rebuilt there.
std::vector<TRecoveredRun> RecoverAbandonedRuns(const QString& directory, const QString& reportsFolder,
                                                const QString& fallbackFolder,
                                                const QStringList& templateLines,
                                                const TRegionalSettings& regionalSettings,
                                                TClassTableRebuilder* worker = nullptr);

// What the report of a recorded run shows.
TReportValues ReportValuesOf(const TRunRecord& record, const TRegionalSettings& regionalSettings);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/RunJournal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "report/ReportFile.h"
#include "report/ReportText.h"
#include "report/RunStatus.h"
#include "report/VersionedJson.h"
#include "system/AtomicFile.h"

namespace {

// Keeps a copy of a run's record on disk while the run goes on, and reports runs whose program
// ended before it could. TRunJournal rewrites one file per run; BeginRun sets its path, and
// without a path Write, Remove and KeepUndelivered do nothing. Write and Remove go through the
// writer when there is one and otherwise act at once. RecoverAbandonedRuns takes a journal over by
// renaming it, reads it again, delivers the report and removes the file last, so an interruption
// on the way leaves a journal to start from.
const QString Format = QStringLiteral("testirovanie-journal");
constexpr int Version = 1;
const QString Prefix = QStringLiteral("journal-");
const QString Ending = QStringLiteral(".json");
// A journal being reported: "journal-….json.recovering-HOST-PID-TICKS", the mark of the program reporting it.
const QString Claimed = QStringLiteral(".recovering-");

// Gives "journal-MARK-RUNID.json", or "journal-MARK.json" when the run has no id.
QString fileNameOf(const TOwnerMark& owner, const QString& runId)
{
    return Prefix + OwnerMarkInFileName(owner) + (runId.isEmpty() ? QString() : u'-' + runId) + Ending;
}

// The process id alone is not enough, as the system reuses ids; the start ticks and the boot tell
// apart two programs that had the same one.
bool isThisProgram(const TOwnerMark& owner)
{
    const TOwnerMark self = ThisProgramsMark();
    return owner.Host == self.Host && owner.Boot == self.Boot && owner.Pid == self.Pid &&
           owner.StartTicks == self.StartTicks;
}

// Returns nothing both for a file that cannot be opened and for one that cannot be understood, but
// moves only the latter aside; the former stays under its name for a later attempt.
std::optional<TRunJournalEntry> readJournal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("The run journal %s cannot be read: %s", qUtf8Printable(path),
                 qUtf8Printable(file.errorString()));
        return std::nullopt;
    }
    QString why;
    std::optional<TRunJournalEntry> entry = RunJournalFromJson(file.readAll(), &why);
    file.close();
    if (!entry) {
        const QString aside = path + QStringLiteral(".damaged");
        qWarning("The run journal %s cannot be read (%s); it is moved aside to %s", qUtf8Printable(path),
                 qUtf8Printable(why), qUtf8Printable(aside));
        // QFile::rename does not replace an existing file, so an earlier damaged copy has to go
        // first.
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            qWarning("The damaged run journal %s could not be moved aside", qUtf8Printable(path));
    }
    return entry;
}

// Of programs that rename one file at once only one can, the others finding it gone; `to` carries the
// renaming program's mark, so no other program's file is ever replaced, and a plain rename serves on file
// systems that cannot rename without replacing (a home on NFS).
bool claim(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // ENOENT is the expected outcome of losing the race to another program, so it is not logged.
    if (errno != ENOENT)
        qWarning("The run journal %s could not be renamed to %s: %s", qUtf8Printable(from),
                 qUtf8Printable(to), std::strerror(errno));
    return false;
}

// When Whole is true nothing is left to write, and RecordAlone is empty.
struct TRunInFolders
{
    bool Whole = false;
    // The run's record, whole, without its whole report: a writer killed between the two, or one that
    // left the report cut short. The record says how the run ended, better than the journal does.
    std::optional<TRunRecord> RecordAlone;
};

// Where the run stands already in either folder.
TRunInFolders runInFolders(const TRunRecord& record, const QStringList& folders)
{
    TRunInFolders run;
    // A whole report in either folder settles the matter, even after a lone record was found in
    // the other. Of two lone records the one from the folder listed first is kept.
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        std::optional<TRecordedRun> found = FindRecordedRun(folder, record.LearnerName, record.RunId);
        if (found && found->ReportWhole)
            return TRunInFolders{true, std::nullopt};
        if (found && !run.RecordAlone)
            run.RecordAlone = std::move(found->Record);
    }
    return run;
}

} // namespace

// The start ticks are written as text because an unsigned 64-bit value may not fit a JSON number
// exactly. "undelivered" is written only when true, and the reader takes its absence as false.
QByteArray RunJournalToJson(const TRunJournalEntry& entry)
{
    const QJsonObject object{
        {"format", Format},
        {"version", Version},
        {"owner", QJsonObject{{"host", entry.Owner.Host},
                              {"pid", static_cast<qint64>(entry.Owner.Pid)},
                              {"start_ticks", QString::number(entry.Owner.StartTicks)},
                              {"boot", entry.Owner.Boot}}},
        {"record", RunRecordToJsonObject(entry.Record)},
    };
    QJsonObject written = object;
    if (entry.Undelivered)
        written.insert("undelivered", true);
    return QJsonDocument(written).toJson(QJsonDocument::Compact);
}

// `why` may be null. A journal without a host, a positive process id and readable start ticks is
// refused, because recovery could not tell whether its owner still runs; a missing boot is
// accepted.
std::optional<TRunJournalEntry> RunJournalFromJson(const QByteArray& json, QString* why)
{
    const std::optional<QJsonObject> journal = JsonObjectOfKind(
        json, TJsonKind{Format, Version, QStringLiteral("run journal"), QStringLiteral("journal")}, why);
    if (!journal)
        return std::nullopt;
    const QJsonObject& object = *journal;
    const auto refuse = [why](const QString& reason) -> std::optional<TRunJournalEntry> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QJsonObject owner = object.value("owner").toObject();
    TRunJournalEntry entry;
    entry.Owner.Host = owner.value("host").toString();
    entry.Owner.Pid = owner.value("pid").toInteger(0);
    bool startOk = false;
    entry.Owner.StartTicks = owner.value("start_ticks").toString().toULongLong(&startOk);
    entry.Owner.Boot = owner.value("boot").toString();
    if (entry.Owner.Host.isEmpty() || entry.Owner.Pid <= 0 || !startOk)
        return refuse(QStringLiteral("the journal does not say whose it is"));
    QString recordWhy;
    std::optional<TRunRecord> record = RunRecordFromJsonObject(object.value("record").toObject(), &recordWhy);
    if (!record)
        return refuse(QStringLiteral("its record: ") + recordWhy);
    entry.Record = std::move(*record);
    entry.Undelivered = object.value("undelivered").toBool(false);
    return entry;
}

TRunJournal::TRunJournal(const QString& directory) : directory_(directory) {}

void TRunJournal::BeginRun(const QString& runId)
{
    if (!directory_.isEmpty())
        path_ = QDir(directory_).filePath(fileNameOf(ThisProgramsMark(), runId));
}

// Only the copy loses its writer: it has the same path but writes on the calling thread. It does
// not wait for what this journal has already posted; WaitUntilWritten does.
TRunJournal TRunJournal::AtOnce() const
{
    TRunJournal journal = *this;
    journal.writer_.reset();
    return journal;
}

void TRunJournal::WaitUntilWritten() const
{
    if (writer_)
        writer_->WaitUntilIdle();
}

void TRunJournal::Write(const TRunRecord& record)
{
    if (path_.isEmpty())
        return;
    // The path and the record are captured by value, so a posted write is unaffected by a later
    // BeginRun or by changes to the caller's record. Failures are caught inside, as the function
    // may run on the writer, and a run goes on without its journal.
    const auto write = [path = path_, entry = TRunJournalEntry{ThisProgramsMark(), record, false}] {
        try {
            WriteFileReplacing(path, RunJournalToJson(entry));
        } catch (const std::exception& failure) {
            qWarning("The run's journal could not be written: %s", failure.what());
        }
    };
    if (writer_)
        writer_->Post(write, path_);
    else
        write();
}

void TRunJournal::Remove()
{
    if (path_.isEmpty())
        return;
    // Posted like the writes: a removal done directly could be undone by a write still waiting,
    // which would bring the file back.
    const auto remove = [path = path_] {
        if (QFile::exists(path) && !QFile::remove(path))
            qWarning("The run's journal %s could not be removed", qUtf8Printable(path));
    };
    if (writer_)
        writer_->Post(remove, path_);
    else
        remove();
}

// Bypasses the writer because the caller needs to know whether the file was written. The mark set
// here makes recovery keep the run's own ending and lets this program recover the run while it is
// still running.
bool TRunJournal::KeepUndelivered(const TRunRecord& record)
{
    if (path_.isEmpty())
        return false;
    try {
        WriteFileReplacing(path_, RunJournalToJson(TRunJournalEntry{ThisProgramsMark(), record, true}));
        return true;
    } catch (const std::exception& failure) {
        qWarning("The journal of the undelivered run could not be written: %s", failure.what());
        return false;
    }
}

// Returns only the runs delivered by this call, not those found to have their report already. A
// journal that fails is logged and passed over, so it does not hold up the others.
std::vector<TRecoveredRun> RecoverAbandonedRuns(const QString& directory, const QString& reportsFolder,
                                                const QString& fallbackFolder,
                                                const QStringList& templateLines,
                                                const TRegionalSettings& regionalSettings,
                                                TClassTableRebuilder* worker)
{
    std::vector<TRecoveredRun> recovered;
    int ofOtherComputers = 0;
    const QDir folder(directory);
    const QString ours = Claimed + OwnerMarkInFileName(ThisProgramsMark());
    for (const QString& name : folder.entryList(
             {Prefix + "*" + Ending, Prefix + "*" + Ending + Claimed + "*"}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        // "journal-A.json.recovering-B" splits into the journal name "journal-A.json" and the
        // claimer's mark "B".
        const qsizetype claimedAt = name.indexOf(Claimed);
        const QString journalName = claimedAt < 0 ? name : name.first(claimedAt);
        const QString journalPath = folder.filePath(journalName);
        if (claimedAt >= 0) {
            // Another program's report of it is under way, unless that program is gone.
            const std::optional<TOwnerMark> claimer =
                ThisComputersMarkInFileName(name.mid(claimedAt + Claimed.size()));
            if (!claimer || !IsGoneFromThisComputer(OwnerStateOf(*claimer)))
                continue;
        } else {
            const std::optional<TRunJournalEntry> entry = readJournal(path);
            if (!entry)
                continue;
            const TOwnerState owner = OwnerStateOf(entry->Owner);
            if (owner == TOwnerState::OtherComputer) {
                ++ofOtherComputers;
                continue;
            }
            // A running owner still looks after its journal. The exception is a run this very
            // program kept as undelivered: that run is over and lacks only its report.
            if (owner == TOwnerState::Running && !(entry->Undelivered && isThisProgram(entry->Owner)))
                continue;
        }
        // Built from the bare journal name, so taking over a claim replaces the earlier mark
        // instead of adding a second one.
        const QString claimedPath = journalPath + ours;
        if (!claim(path, claimedPath))
            continue; // another program was first
        // Read again now that the file is ours: it may have changed since the first look, and a
        // claim taken over has not been read at all.
        const std::optional<TRunJournalEntry> entry = readJournal(claimedPath);
        if (!entry)
            continue;
        TRunRecord record = entry->Record;
        // The journal was written while the run was going, so the ending in it is not the real
        // one. An undelivered run was recorded with its ending and keeps it.
        if (!entry->Undelivered)
            record.End = TRunEnd::BrokenOff;
        // A program that stopped between delivering the report and removing the journal leaves
        // both; without this lookup the run would be reported twice.
        const TRunInFolders placed = runInFolders(record, {reportsFolder, fallbackFolder});
        if (placed.Whole) {
            qInfo("The run of %s in the journal %s has its report already; the journal goes",
                  qUtf8Printable(record.LearnerName), qUtf8Printable(journalPath));
        } else {
            // Its report is completed beside that record (the delivery looks the run up first).
            if (placed.RecordAlone)
                record = *placed.RecordAlone;
            try {
                const TDeliveredReport delivered =
                    DeliverReport(reportsFolder, fallbackFolder, record.LearnerName,
                                  FillReport(templateLines, ReportValuesOf(record, regionalSettings)), record,
                                  regionalSettings, worker);
                recovered.push_back(TRecoveredRun{record.LearnerName, delivered});
            } catch (const std::exception& failure) {
                qWarning("The run of %s in the journal %s could not be reported; the journal stays: %s",
                         qUtf8Printable(record.LearnerName), qUtf8Printable(journalPath), failure.what());
                // Gives the journal its plain name back; under our mark it would pass for one
                // being reported for as long as this program runs.
                if (!claim(claimedPath, journalPath))
                    qWarning("The run journal %s keeps the name %s", qUtf8Printable(journalPath),
                             qUtf8Printable(claimedPath));
                continue;
            }
        }
        // Its program was gone before it could remove the run's status: the room would show the run as one
        // that lost its connection until the teacher cleared it. A report that went to the outbox has its
        // status removed again when it is delivered, the share being back by then.
        const QString olderName =
            QDir(RunStatusFolder(reportsFolder)).filePath(OlderRunStatusFileName(entry->Owner, record.RunId));
        for (const QString& failure :
             {RemoveStatusOfRun(reportsFolder, record.RunId), RemoveRunStatusFile(olderName)})
            if (!failure.isEmpty())
                qWarning("The status of the recovered run could not be removed: %s", qUtf8Printable(failure));
        // Comes last: if the program stops before this, a later recovery finds the claimed file,
        // sees that the report is there and only cleans up.
        if (!QFile::remove(claimedPath))
            qWarning("The recovered run journal %s could not be removed", qUtf8Printable(claimedPath));
    }
    if (ofOtherComputers > 0)
        qInfo("%d run journals in %s belong to programs of other computers; they are left to them",
              ofOtherComputers, qUtf8Printable(directory));
    return recovered;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/RoomModel.h"

#include <algorithm>
#include <set>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "report/ScoreCheck.h"
#include "system/AccountName.h"
#include "system/FolderFile.h"

namespace {

// A folder listed less often than this is listed anyway: a share's client may cache the folder's own
// modification time longer than its listing.
constexpr int64_t LongestWithoutListingSeconds = 30;
// A folder modified this recently may change again within the same tick of its clock.
constexpr int64_t RecentSeconds = 2;
// A record whose file is older than the day's start by more than this cannot be of a run that ended today.
constexpr int64_t RecordClockSlackSeconds = 3600;

// What a read of a status file or a record gave.
template <typename T> struct TFileOfRoom
{
    // Empty after a failed read and after a parser's refusal alike; Bytes tells them apart, as it
    // stays -1 when nothing was read.
    std::optional<T> Parsed;
    // Why nothing was parsed.
    QString Why;
    // Gone since the listing.
    bool Missing = false;
    // A link, a pipe, a giant: never read, and no file of this program's.
    bool Refused = false;
    // What the read gave, to hold against the size the listing said.
    qint64 Bytes = -1;
};

// A status file or a record read as ReadFolderFile reads it and parsed by `parse`. `file`, when given, gets
// the facts of the file read.
template <typename T>
TFileOfRoom<T> readFileOfRoom(const QString& path, qint64 mostBytes,
                              std::optional<T> (*parse)(const QByteArray& json, QString* why),
                              TRecordFile* file = nullptr)
{
    TFolderFileFailure failure;
    TFolderFileFacts facts;
    TFileOfRoom<T> read;
    const std::optional<QByteArray> content = ReadFolderFile(path, mostBytes, &failure, &facts);
    if (!content) {
        // A failure that is neither Missing nor one of the three refusals sets no flag, so
        // refreshes take it for a passing one and read the file again.
        read.Why = FolderFileFailureText(failure, mostBytes);
        read.Missing = failure.Refusal == TFolderFileRefusal::Missing;
        read.Refused = failure.Refusal == TFolderFileRefusal::Link ||
                       failure.Refusal == TFolderFileRefusal::NotRegularFile ||
                       failure.Refusal == TFolderFileRefusal::TooLarge;
        return read;
    }
    // Set before parsing, so it is known even for content that does not parse.
    read.Bytes = content->size();
    read.Parsed = parse(*content, &read.Why);
    // The facts are filled only for content that parsed, and the digest is taken over the very
    // bytes parsed: a second read could give those of a replaced file.
    if (read.Parsed && file)
        *file = TRecordFile{QFileInfo(path).fileName(), facts.OwnerUid, RecordContentDigest(*content)};
    return read;
}

TFileOfRoom<TRunStatus> readStatus(const QString& path)
{
    return readFileOfRoom(path, MostStatusBytes, &RunStatusFromJson);
}

TFileOfRoom<TRunRecord> readRecord(const QString& path, TRecordFile& file)
{
    return readFileOfRoom(path, MostRecordBytes, &RunRecordFromJson, &file);
}

// The score as the record's report showed it, or marked when it cannot be one of this program's.
QString shownScoreOf(const TRunRecord& record)
{
    // The record's own text is shown only while its score adds up; otherwise the text is made anew
    // from the number, with the locale's decimal point, and marked.
    if (ScoreAddsUp(record.Score))
        return record.ScoreText;
    return ScoreWithMarkText(record.Score, QLocale().decimalPoint().front());
}

QString testKeyOf(const QString& name, const QString& digest)
{
    // The line break keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would
    // give one key.
    return name + u'\n' + digest;
}

// What a row shows of a run, going or finished, from the status it has or would have.
TRoomRow rowOf(const TRunStatus& status, TRoomRunState state)
{
    // Ages, time left and paths keep their defaults here. They depend on the moment or on the
    // file, so buildRows and finishedRowOf set them afterwards.
    TRoomRow row;
    row.State = state;
    row.RunId = status.RunId;
    row.LearnerName = status.LearnerName;
    row.GroupNumber = status.GroupNumber;
    row.Host = status.Host;
    row.TestName = status.TestName;
    row.TestKey = testKeyOf(status.TestName, status.TestDigest);
    row.Answered = status.Answered;
    row.QuestionCount = status.QuestionCount;
    row.QuestionShown = status.QuestionShown;
    row.AtQualitativeQuestion = status.AtQualitativeQuestion;
    row.RightAtOnce = status.RightAtOnce;
    row.LastAction = status.LastAction;
    row.FocusLosses = status.FocusLosses;
    row.FocusLostSeconds = status.FocusLostSeconds;
    return row;
}

TRoomRow finishedRowOf(const TRunRecord& record, const QString& folder)
{
    // Going through RunStatusOf lets one function fill the fields that both kinds of row share, so
    // a field added to rowOf reaches finished rows too.
    TRoomRow row = rowOf(RunStatusOf(record), TRoomRunState::Finished);
    row.End = record.End;
    row.ScoreText = shownScoreOf(record);
    row.Score = record.Score;
    row.ReportPath = QDir(folder).filePath(record.ReportFile);
    return row;
}

// The rank of a state in the list, smallest first. It differs from the order of the enum, where
// Outdated stands before AheadOfTheClock.
int stateOrder(TRoomRunState state)
{
    switch (state) {
    case TRoomRunState::Going:
        return 0;
    case TRoomRunState::NoConnection:
        return 1;
    case TRoomRunState::Finished:
        return 2;
    case TRoomRunState::AheadOfTheClock:
        return 3;
    case TRoomRunState::Outdated:
        return 4;
    }
    return 4;
}

} // namespace

TRoomRunState StatusStateAt(const TRunStatus& status, const QDateTime& now)
{
    // Positive when the heartbeat lies in the past. A status written at 12:00:00 and judged at
    // 12:02:00 gives 120.
    const int64_t sinceHeartbeat = status.Written.secsTo(now);
    // A heartbeat exactly 300 s ahead still passes and falls through to Going; 301 s ahead does
    // not.
    if (sinceHeartbeat < -RoomClockToleranceSeconds)
        return TRoomRunState::AheadOfTheClock;
    // The limit is inclusive: 120 s is going, 121 s is not. This test comes before the one on
    // dates, so a heartbeat of 23:59:30 seen at 00:00:30 is 60 s old and still going, while seen
    // at 00:05:00 it is 330 s old and of an earlier day, hence outdated.
    if (sinceHeartbeat <= RoomStaleSeconds)
        return TRoomRunState::Going;
    // A run that goes on past midnight beats on: only a status gone quiet is left over from its day.
    return status.Written.toLocalTime().date() < now.toLocalTime().date() ? TRoomRunState::Outdated
                                                                          : TRoomRunState::NoConnection;
}

QString RoomSummaryText(const TRoomSummary& summary)
{
    // These three counts are shown even when zero; the ones below appear only above zero.
    QString text = QCoreApplication::translate("RoomModel", "идут %1, закончили %2, нет связи %3")
                       .arg(summary.Going)
                       .arg(summary.Finished)
                       .arg(summary.NoConnection);
    // Files read half-way and left-overs, seldom there: the line of an ordinary lesson stays short.
    if (summary.Unread > 0)
        text += QCoreApplication::translate("RoomModel", ", нет данных %1").arg(summary.Unread);
    if (summary.Outdated > 0)
        text += QCoreApplication::translate("RoomModel", ", устаревших %1").arg(summary.Outdated);
    if (summary.AheadOfTheClock > 0)
        text += QCoreApplication::translate("RoomModel", ", время в будущем %1").arg(summary.AheadOfTheClock);
    if (summary.SkippedFiles > 0)
        text += QCoreApplication::translate("RoomModel", ", пропущено файлов: %1").arg(summary.SkippedFiles);
    if (!summary.LedgerProblem.isEmpty())
        text += QStringLiteral(". ") + summary.LedgerProblem;
    return text;
}

QStringList ClearStaleStatusFiles(const QStringList& paths, const QDateTime& now)
{
    QStringList failures;
    for (const QString& path : paths) {
        // The paths come from an earlier look at the room, so each file is judged by a fresh read.
        // Only one that parses and is going is spared.
        const std::optional<TRunStatus> status = readStatus(path).Parsed;
        if (status && StatusStateAt(*status, now) == TRoomRunState::Going)
            continue;
        // An empty answer means no failure. One file that stays does not stop the removal of the
        // others.
        if (const QString failure = RemoveRunStatusFile(path); !failure.isEmpty())
            failures << failure;
    }
    return failures;
}

// Only stores its arguments: the folder is first looked at, and the ledger first opened, by
// Refresh.
TRoomModel::TRoomModel(QString reportsFolder, TClock now, QString ledgerRoot)
    : folder_(std::move(reportsFolder)), now_(std::move(now)), ledgerRoot_(std::move(ledgerRoot))
{
}

TRoomModel::~TRoomModel() = default;
TRoomModel::TRoomModel(TRoomModel&&) noexcept = default;

// Statuses are read before records on purpose. A run that ends between the two steps is then seen
// by its status, its record or both, and buildRows lets the record win; in the opposite order its
// record could be missed and its status already gone, and the run would vanish for one refresh.
TRoomRefreshCost TRoomModel::Refresh()
{
    TRoomRefreshCost cost;
    const QDate today = now_().date();
    // Also true at the first refresh, when day_ is still a null date. The statuses need no
    // clearing, since buildRows judges their state anew each time.
    if (today != day_) {
        // Records skipped as of another day are looked at again.
        records_.clear();
        recordReads_.clear();
        // An invalid time can never pass for an unchanged folder in refreshRecords, so the emptied
        // maps are filled by a full listing at once.
        reportsFolderModified_ = {};
        day_ = today;
    }
    // Tried once: after a failure ledgerProblem_ is set and stops further attempts at every
    // refresh.
    if (!ledgerRoot_.isEmpty() && !ledger_ && ledgerProblem_.isEmpty())
        openLedger();
    refreshStatuses(cost);
    refreshRecords(cost);
    buildRows();
    return cost;
}

void TRoomModel::openLedger()
{
    // A ledger that cannot be opened does not stop the room: the rows are built without it, and
    // the reason reaches the teacher through Summary.
    try {
        ledger_ = std::make_unique<TLedger>(LedgerFolderOf(ledgerRoot_, folder_), folder_);
    } catch (const std::runtime_error& failure) {
        ledgerProblem_ = QString::fromUtf8(failure.what());
        qWarning("%s", failure.what());
    }
}

void TRoomModel::noteState(TSeenFile& file, TReadState state, const QString& path, const QString& why,
                           const QDateTime& now)
{
    // A new entry starts as Whole, so a file whose very first read fails counts as a change here
    // and gets its UnreadSince from that read.
    if (state != file.State) {
        // The recovery is told only if the trouble was, so a short half-way read leaves no trace
        // in the log.
        if (file.StateLogged && state == TReadState::Whole)
            qInfo("The file %s of the room reads whole again", qUtf8Printable(path));
        file.State = state;
        file.StateLogged = false;
        file.UnreadSince = now;
    }
    if (state == TReadState::Whole) {
        file.ReadWhole = now;
        return;
    }
    // With reads failing at 0, 4, 8 and 12 s, the first three return here, the fourth is logged,
    // and later ones return because StateLogged is set. A refused file does not wait and is logged
    // at its first read.
    if (file.StateLogged || (state == TReadState::Unread && file.UnreadSince.secsTo(now) < RoomUnreadSeconds))
        return;
    file.StateLogged = true;
    if (state == TReadState::Refused)
        qInfo("The file %s is left out of the room: %s", qUtf8Printable(path), qUtf8Printable(why));
    else
        qInfo("The file %s of the room has not read whole for %lld s: %s", qUtf8Printable(path),
              static_cast<long long>(file.UnreadSince.secsTo(now)), qUtf8Printable(why));
}

std::vector<QFileInfo> TRoomModel::listedOrFound(QFileInfoList listed,
                                                 const std::map<QString, TSeenFile>& files)
{
    // The maps are keyed by absolute path as well, so the two can be compared directly.
    std::set<QString> paths;
    for (const QFileInfo& info : listed)
        paths.insert(info.absoluteFilePath());
    std::vector<QFileInfo> infos(listed.begin(), listed.end());
    // The link test is needed beside exists(), which follows a link and is false for one that
    // leads nowhere. Without this loop a known file that a cached listing lacks would lose its
    // entry, and with it its row and its last whole read.
    for (const auto& [path, file] : files)
        if (paths.count(path) == 0)
            if (QFileInfo info(path); info.exists() || info.isSymLink())
                infos.push_back(info);
    return infos;
}

void TRoomModel::refreshStatuses(TRoomRefreshCost& cost)
{
    const QDateTime now = now_();
    // Entries are moved into a new map, so a file neither listed nor found is forgotten when this
    // map replaces the old one.
    std::map<QString, TSeenFile> seen;
    const QDir folder(RunStatusFolder(folder_));
    // Pipes and links to nothing too, so that the count of files skipped tells of them.
    for (const QFileInfo& info :
         listedOrFound(folder.entryInfoList({QStringLiteral("status-*.json")}, QDir::Files | QDir::System),
                       statuses_)) {
        const QString path = info.absoluteFilePath();
        const auto known = statuses_.find(path);
        const bool same = known != statuses_.end() && known->second.Modified == info.lastModified() &&
                          known->second.Size == info.size();
        // Both conditions count: a settled file is left alone until its time or size changes, and
        // an unread one is tried at every refresh.
        if (same && known->second.Settled && known->second.State != TReadState::Unread) {
            seen.emplace(path, std::move(known->second));
            continue;
        }
        ++cost.FilesRead;
        // Taken before the entry is moved from below. A new status is read whole at the first
        // refresh and stays unsettled, is read again at the second and settles if its facts and
        // byte count agree, and is skipped from the third on.
        const bool settledBefore = same && known->second.State == TReadState::Whole;
        // The old entry is carried over with its last whole Status and its times, so that a failed
        // read can go on showing them.
        TSeenFile file = known != statuses_.end() ? std::move(known->second) : TSeenFile{};
        TFileOfRoom<TRunStatus> read = readStatus(path);
        if (read.Missing)
            continue;
        // The listing's facts are kept, not those of the read: a file replaced after the listing
        // then differs at the next refresh and is read again.
        file.Modified = info.lastModified();
        file.Size = info.size();
        if (read.Parsed) {
            file.Status = std::move(read.Parsed);
            // A read of another size than the listing's may be of the file it replaced, cached.
            file.Settled = settledBefore && read.Bytes == info.size();
            noteState(file, TReadState::Whole, path, {}, now);
        } else if (read.Refused) {
            // Unlike an unread file, a refused one loses its last whole read, and so its row.
            file.Status.reset();
            file.Settled = same;
            noteState(file, TReadState::Refused, path, read.Why, now);
        } else {
            file.Settled = false;
            noteState(file, TReadState::Unread, path, read.Why, now);
        }
        // An unread file that still has an older Status keeps its row and is not counted as
        // skipped.
        file.Skipped = !file.Status;
        seen.emplace(path, std::move(file));
    }
    statuses_ = std::move(seen);
}

bool TRoomModel::readRecordInto(const QFileInfo& info, TSeenFile& file, TRecordRead& read,
                                TRoomRefreshCost& cost)
{
    const QDateTime now = now_();
    const QString path = info.absoluteFilePath();
    file.Modified = info.lastModified();
    file.Size = info.size();
    file.Settled = true;
    read.Changed = info.metadataChangeTime();
    // With a day that starts at 00:00, a file last modified before 23:00 of the day before is not
    // opened at all. Its entry is emptied but kept, so that the next listing finds it unchanged
    // and passes it by.
    if (info.lastModified() < now.date().startOfDay().addSecs(-RecordClockSlackSeconds)) {
        file = TSeenFile{};
        file.Modified = info.lastModified();
        file.Size = info.size();
        file.Settled = true;
        read = TRecordRead{info.metadataChangeTime(), std::nullopt, {}};
        return true;
    }
    ++cost.FilesRead;
    TRecordFile facts;
    TFileOfRoom<TRunRecord> record = readRecord(path, facts);
    // The caller must drop both entries then; they already hold the facts of the vanished file.
    if (record.Missing)
        return false;
    if (record.Parsed) {
        // Set whatever day the run ended, while the row below is made only for today. A run that
        // ended at 23:50 yesterday thus hides its left-over status without appearing as finished.
        file.RecordedRun = record.Parsed->RunId;
        file.Finished.reset();
        read.Record.reset();
        if (record.Parsed->Ended.toLocalTime().date() == day_) {
            // The row is made before the record is moved from on the next line. Finished and
            // Record are set and cleared together, and buildRows relies on it when it dereferences
            // Record.
            file.Finished = finishedRowOf(*record.Parsed, folder_);
            read.Record = std::move(record.Parsed);
            read.File = facts;
        }
        noteState(file, TReadState::Whole, path, {}, now);
    } else if (record.Refused) {
        file.RecordedRun.clear();
        file.Finished.reset();
        read.Record.reset();
        noteState(file, TReadState::Refused, path, record.Why, now);
    } else {
        // Row, record and run id stay as they last read whole, so a finished run does not drop out
        // of the list over one bad read.
        noteState(file, TReadState::Unread, path, record.Why, now);
    }
    // True for a refused record, whose fields were just cleared, and for an unread one that has
    // neither a row nor a run id from an earlier read.
    file.Skipped = file.State != TReadState::Whole && !file.Finished && file.RecordedRun.isEmpty();
    return true;
}

void TRoomModel::refreshRecords(TRoomRefreshCost& cost)
{
    const QDateTime now = now_();
    const QFileInfo folderInfo(folder_);
    // Taken before the listing: a record placed between the two steps gives the folder a later
    // time than the one stored, and the next refresh lists again.
    const QDateTime modified = folderInfo.lastModified();
    // A folder modified at 10:00:00 is still listed at 10:00:02, as 2 s is not more than
    // RecentSeconds. From 10:00:03 the listing may be spared, until the last one is 30 s old.
    const bool unchanged = modified.isValid() && modified == reportsFolderModified_ &&
                           modified.secsTo(now) > RecentSeconds && lastFullListing_.isValid() &&
                           lastFullListing_.secsTo(now) < LongestWithoutListingSeconds;
    if (unchanged) {
        // Nothing appeared since the last listing; what did not read whole is read again.
        for (auto known = records_.begin(); known != records_.end();) {
            const QFileInfo info(known->first);
            // The read happens only for unread records, because && stops at the first condition;
            // the erasing below is thus reached only by a record that is gone.
            if (known->second.State == TReadState::Unread &&
                !readRecordInto(info, known->second, recordReads_[known->first], cost)) {
                // Erased first, since the key belongs to the entry that the next line destroys.
                recordReads_.erase(known->first);
                known = records_.erase(known);
            } else {
                ++known;
            }
        }
        // The ledger's watch goes on.
        if (ledger_)
            ledger_->Look({}, true, now);
        return;
    }
    cost.ReportsFolderListed = true;
    reportsFolderModified_ = modified;
    lastFullListing_ = now;
    std::map<QString, TSeenFile> seen;
    std::map<QString, TRecordRead> reads;
    QStringList names;
    const QDir folder(folder_);
    for (const QFileInfo& info : listedOrFound(
             folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::System), records_)) {
        const QString path = info.absoluteFilePath();
        const auto known = records_.find(path);
        const auto knownRead = recordReads_.find(path);
        // The two maps must hold the same paths, as buildRows looks up the one by the keys of the
        // other. If either entry is lacking, both start empty and the record is read.
        const bool haveBoth = known != records_.end() && knownRead != recordReads_.end();
        TSeenFile file = haveBoth ? std::move(known->second) : TSeenFile{};
        TRecordRead read = haveBoth ? std::move(knownRead->second) : TRecordRead{};
        // A record is written once, and read again only when its owner changed it or it did not read whole.
        const bool same = haveBoth && file.Modified == info.lastModified() && file.Size == info.size() &&
                          read.Changed == info.metadataChangeTime() && file.State != TReadState::Unread;
        // A record that is gone gets into neither map and is not named to the ledger.
        if (!same && !readRecordInto(info, file, read, cost))
            continue;
        // Every record still there is named, also those of other days and those that did not read
        // whole.
        names << info.fileName();
        seen.emplace(path, std::move(file));
        reads.emplace(path, std::move(read));
    }
    records_ = std::move(seen);
    recordReads_ = std::move(reads);
    // An empty list of names alone could mean an empty folder or one that cannot be reached; the
    // second argument tells these apart.
    if (ledger_)
        ledger_->Look(names, folderInfo.isDir() && folderInfo.isReadable(), now);
}

void TRoomModel::buildRows()
{
    // One moment for the whole list, so that states and ages agree with each other.
    const QDateTime now = now_();
    std::vector<TRoomRow> rows;
    QStringList staleBehindFinishedRuns;
    std::set<QString> finishedRuns;
    // Of today's records and of the last hour before today: a run that ended just before midnight has its
    // record as well, though not its row.
    std::set<QString> recordedRuns;
    // These two vectors grow in step with rows while only finished runs are in it, so one index
    // means the same run in all three.
    std::vector<TRunRecord> finishedRecords;
    std::vector<TRecordFile> finishedFiles;
    // Read whole at 12:00:00 and failing since 12:00:02, a file gives nothing at 12:00:11, as it
    // has failed for 9 s, and 12 at 12:00:12. The wait counts from the first failure, the number
    // shown from the last whole read.
    const auto unreadSeconds = [&now](const TSeenFile& file) -> std::optional<int64_t> {
        if (file.State != TReadState::Unread || file.UnreadSince.secsTo(now) < RoomUnreadSeconds)
            return std::nullopt;
        return std::max<int64_t>(0,
                                 (file.ReadWhole.isValid() ? file.ReadWhole : file.UnreadSince).secsTo(now));
    };
    // The map runs in order of path, so of two records of one run the first path gives the row.
    // Its run id is noted before the check for a row, for statuses to be held against.
    for (const auto& [path, file] : records_) {
        if (!file.RecordedRun.isEmpty())
            recordedRuns.insert(file.RecordedRun);
        if (!file.Finished)
            continue;
        // One run placed twice (by an older program) is one row.
        if (!file.Finished->RunId.isEmpty() && !finishedRuns.insert(file.Finished->RunId).second)
            continue;
        // A copy: the stored row is used again at later refreshes, and its ages must not stay in
        // it.
        TRoomRow row = *file.Finished;
        row.SecondsSinceLastAction = std::max<int64_t>(0, row.LastAction.secsTo(now));
        row.SecondsUnread = unreadSeconds(file);
        rows.push_back(std::move(row));
        const TRecordRead& read = recordReads_.at(path);
        finishedRecords.push_back(*read.Record);
        finishedFiles.push_back(read.File);
    }
    const std::vector<TRecordMarks> marks = MarkRecords(
        finishedRecords, finishedFiles, ledger_ ? &ledger_->Contents() : nullptr, [this](uint32_t uid) {
            // A name is looked up at the first record of its owner and kept for the model's life,
            // also across days.
            auto known = accountNames_.find(uid);
            if (known == accountNames_.end())
                known = accountNames_.emplace(uid, AccountName(uid)).first;
            return known->second;
        });
    // Must come before the rows of statuses are added and before the sort, while row i still
    // belongs to record i.
    for (size_t i = 0; i < marks.size(); ++i) {
        rows[i].Marks = marks[i].Marks;
        rows[i].OwnerAccount = marks[i].OwnerAccount;
    }
    for (const auto& [path, file] : statuses_) {
        if (!file.Status)
            continue;
        const TRunStatus& status = *file.Status;
        const TRoomRunState state = StatusStateAt(status, now);
        // A run whose report is written while its status is still being removed is finished.
        if (!status.RunId.isEmpty() && recordedRuns.count(status.RunId) > 0) {
            // A status still beating may be about to be removed by its own program, so it is
            // hidden but not offered for clearing.
            if (state != TRoomRunState::Going)
                staleBehindFinishedRuns << path;
            continue;
        }
        TRoomRow row = rowOf(status, state);
        // A clock up to five minutes ahead is allowed and would give a negative age; it shows as
        // 0.
        row.SecondsSinceHeartbeat = std::max<int64_t>(0, status.Written.secsTo(now));
        if (status.TimeLimitEnds.isValid() && row.State == TRoomRunState::Going)
            row.SecondsLeft = std::max<int64_t>(0, now.secsTo(status.TimeLimitEnds));
        row.SecondsSinceLastAction = std::max<int64_t>(0, status.LastAction.secsTo(now));
        row.StatusPath = path;
        row.SecondsUnread = unreadSeconds(file);
        rows.push_back(std::move(row));
    }
    // Within a state the latest action comes first; rows with equal times keep the order they were
    // added in, so they do not change places between refreshes.
    std::stable_sort(rows.begin(), rows.end(), [](const TRoomRow& a, const TRoomRow& b) {
        if (stateOrder(a.State) != stateOrder(b.State))
            return stateOrder(a.State) < stateOrder(b.State);
        return a.LastAction > b.LastAction;
    });
    // Replaced only at the very end: if a step above throws, the rows and the stale paths of the
    // refresh before both stay.
    rows_ = std::move(rows);
    staleBehindFinishedRuns_ = std::move(staleBehindFinishedRuns);
}

TRoomSummary TRoomModel::Summary() const
{
    TRoomSummary summary;
    summary.LedgerProblem = ledgerProblem_;
    // Counted from the files, because a skipped file has no row to be counted by.
    for (const auto* files : {&statuses_, &records_})
        for (const auto& [path, file] : *files)
            summary.SkippedFiles += file.Skipped ? 1 : 0;
    for (const TRoomRow& row : rows_) {
        // Counted beside the state, not instead of it: a going run whose file has long not read
        // whole adds one to Unread and one to Going.
        summary.Unread += row.SecondsUnread ? 1 : 0;
        switch (row.State) {
        case TRoomRunState::Going:
            ++summary.Going;
            break;
        case TRoomRunState::NoConnection:
            ++summary.NoConnection;
            break;
        case TRoomRunState::Finished:
            ++summary.Finished;
            break;
        case TRoomRunState::Outdated:
            ++summary.Outdated;
            break;
        case TRoomRunState::AheadOfTheClock:
            ++summary.AheadOfTheClock;
            break;
        }
    }
    return summary;
}

std::vector<std::pair<QString, QString>> TRoomModel::Tests() const
{
    // Gathers each key once. Tests of one name but different digests have different keys and stay
    // separate entries.
    std::map<QString, QString> byKey;
    for (const TRoomRow& row : rows_)
        byKey.emplace(row.TestKey, row.TestName);
    std::vector<std::pair<QString, QString>> tests(byKey.begin(), byKey.end());
    // The pairs arrive in order of key, and the stable sort keeps that order among equal names, so
    // the list does not shuffle between refreshes.
    std::stable_sort(tests.begin(), tests.end(),
                     [](const auto& a, const auto& b) { return a.second.localeAwareCompare(b.second) < 0; });
    return tests;
}

QStringList TRoomModel::StaleStatusFiles() const
{
    QStringList paths;
    // Finished rows are passed over because they carry no status path.
    for (const TRoomRow& row : rows_)
        if (row.State != TRoomRunState::Going && row.State != TRoomRunState::Finished)
            paths << row.StatusPath;
    // No path comes twice: a status hidden behind a record made no row.
    return paths + staleBehindFinishedRuns_;
}

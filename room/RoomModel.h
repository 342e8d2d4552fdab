// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "model/RunState.h"
#include "report/Ledger.h"
#include "report/RecordMarks.h"
#include "report/RunRecord.h"
#include "report/RunStatus.h"

// The room as the teacher sees it from the reports folder alone: the runs going now (the status files of
// "Идет") and the runs finished today (the records), with no server and no writing. Each refresh reads
// only the files whose modification time or size changed since the one before, so that forty computers
// and a thousand old records cost a refresh little; network shares give no change notices, so the view
// polls.

// A status whose heartbeat is older than this: its program is gone, or its share dropped.
inline constexpr int64_t RoomStaleSeconds = 120;
// How far a computer's clock may run ahead of the room's before its status is taken for one dated wrongly
// rather than for a run going: the room's clocks keep time, but drift between their synchronisations.
inline constexpr int64_t RoomClockToleranceSeconds = 5 * 60;

// How long a status or record may go without reading whole before its row, which shows its last whole
// read meanwhile, says so: a file replaced on a share is read half-way through another computer's cache
// for a moment, and the next refresh reads it whole.
inline constexpr int64_t RoomUnreadSeconds = 10;

enum class TRoomRunState
{
    Going,
    NoConnection,
    Finished,
    // No heartbeat since an earlier day: a run that nobody reported, left over.
    Outdated,
    // A heartbeat later than the room's clock allows: a computer whose clock is wrong, or a file that
    // says so falsely. It is no run going, or its status would never go stale.
    AheadOfTheClock,
};

// What a status says of its run at `now`: going, without a heartbeat, left over from an earlier day, or
// dated ahead of the clock.
TRoomRunState StatusStateAt(const TRunStatus& status, const QDateTime& now);

struct TRoomRow
{
    TRoomRunState State = TRoomRunState::Going;
    QString RunId;
    QString LearnerName;
    QString GroupNumber;
    QString Host;
    QString TestName;
    // The test's name and digest: copies of one test opened from different places are one test.
    QString TestKey;
    int32_t Answered = 0;
    int32_t QuestionCount = 0;
    // Of a run going, as its status says (TRunStatus).
    std::optional<int32_t> QuestionShown;
    bool AtQualitativeQuestion = false;
    int32_t RightAtOnce = 0;
    // Under a time limit, while the run goes.
    std::optional<int64_t> SecondsLeft;
    // The last action of a run going, the end of one finished.
    QDateTime LastAction;
    int64_t SecondsSinceLastAction = 0;
    // The heartbeat's age, for a run going.
    int64_t SecondsSinceHeartbeat = 0;
    int32_t FocusLosses = 0;
    int64_t FocusLostSeconds = 0;
    // A finished run's.
    TRunEnd End = TRunEnd::Completed;
    QString ScoreText;
    double Score = 0.0;
    QString ReportPath;
    // A finished run's marks, and the account that owns its record's file (MarkRecords).
    std::vector<TRecordMark> Marks;
    QString OwnerAccount;
    // A run going's status file.
    QString StatusPath;
    // Since its file last read whole, once it has not for RoomUnreadSeconds: the row is as it read then.
    std::optional<int64_t> SecondsUnread;

    bool operator==(const TRoomRow&) const = default;
};

struct TRoomSummary
{
    int Going = 0;
    int Finished = 0;
    int NoConnection = 0;
    int Outdated = 0;
    int AheadOfTheClock = 0;
    // Rows whose files have not read whole for RoomUnreadSeconds.
    int Unread = 0;
    // Status files and today's records that could not be read: links, pipes, giants, damaged files.
    int SkippedFiles = 0;
    // Why the teacher's ledger is not kept; empty while it is, or where the model keeps none.
    QString LedgerProblem;
};

// Removes those of `paths` that are no run going still when read again now (a program whose share came
// back meanwhile keeps its file); returns why each that could not be removed stayed.
QStringList ClearStaleStatusFiles(const QStringList& paths, const QDateTime& now);

// "идут 23, закончили 5, нет связи 1", then ", нет данных 1", ", устаревших 2", ", время в будущем 1" and
// ", пропущено файлов: 2" when there are any, and why the ledger is not kept when it is not
QString RoomSummaryText(const TRoomSummary& summary);

// What one refresh read: for the benchmark and the tests.
struct TRoomRefreshCost
{
    int FilesRead = 0;
    bool ReportsFolderListed = false;
};

class TRoomModel
{
public:
    using TClock = std::function<QDateTime()>;

    // Given `ledgerRoot`, the model keeps the teacher's ledger of the folder under it (TLedger, in
    // LedgerFolderOf): each look at the folder copies the records that appeared, and the finished rows are
    // marked against it.
    explicit TRoomModel(QString reportsFolder, TClock now = &QDateTime::currentDateTime,
                        QString ledgerRoot = {});
    ~TRoomModel();
    TRoomModel(TRoomModel&&) noexcept;

    // Reads what changed; the rows are then as the folder stands.
    TRoomRefreshCost Refresh();
    // The runs going, those without a heartbeat, those finished, then the statuses dated ahead of the clock
    // and those of earlier days, each newest first. A status whose run has a record the room read (of
    // today, or of yesterday's last hour) is no row.
    const std::vector<TRoomRow>& Rows() const { return rows_; }
    TRoomSummary Summary() const;
    // The tests of the rows, by key, with their names; in the order of the names.
    std::vector<std::pair<QString, QString>> Tests() const;

    // The status files of no run going, that the teacher may clear: those of the rows "нет связи",
    // "устарел" and "время в будущем", and those that a run's record hides without a heartbeat (its
    // program was killed before it removed the status, and the next one delivered its report).
    QStringList StaleStatusFiles() const;

private:
    enum class TReadState
    {
        Whole,
        // Read short, empty, damaged or not at all: read again at each refresh, its last whole read kept.
        Unread,
        // A link, a pipe, a giant: no file of this program's.
        Refused,
    };
    struct TSeenFile
    {
        QDateTime Modified;
        qint64 Size = -1;
        // As it read whole last; none for a file left out (refused, never read whole, of another day, not
        // of this program).
        std::optional<TRunStatus> Status;
        // The row of a run that ended today, made when its record read whole.
        std::optional<TRoomRow> Finished;
        // No row of its own: refused, or never read whole (never one gone before it was read).
        bool Skipped = false;
        // Read whole at two refreshes with the same time and size: a status replaced twice within one tick
        // of the file system's clock (a second on a share) has been seen in its last form.
        bool Settled = false;
        // The run of a record read, of whatever day: its status is no run going.
        QString RecordedRun;
        TReadState State = TReadState::Whole;
        // The model's time of its last whole read, and of the first of the reads since that were not.
        QDateTime ReadWhole;
        QDateTime UnreadSince;
        // The state it is in is told in the log: once per file and state, never at every refresh.
        bool StateLogged = false;
    };
    // What a record's file held when it was read last, beside its TSeenFile.
    struct TRecordRead
    {
        // The file's status change time: the owner of a record may give an edited one its old modification
        // time back, never this.
        QDateTime Changed;
        // A finished row's record and its file, which the row's marks are judged by.
        std::optional<TRunRecord> Record;
        TRecordFile File;
    };

    void refreshStatuses(TRoomRefreshCost& cost);
    void refreshRecords(TRoomRefreshCost& cost);
    // Reads the record `info` names into its entries, made when empty; false when it is gone.
    bool readRecordInto(const QFileInfo& info, TSeenFile& file, TRecordRead& read, TRoomRefreshCost& cost);
    // Takes the state a read of `path` left `file` in; tells each state in the log once, an unread one only
    // once it has lasted RoomUnreadSeconds.
    static void noteState(TSeenFile& file, TReadState state, const QString& path, const QString& why,
                          const QDateTime& now);
    // The known files of `files` that `listed` lacks but a lookup by name still finds: a share's listing
    // may be many seconds older than its files.
    static std::vector<QFileInfo> listedOrFound(QFileInfoList listed,
                                                const std::map<QString, TSeenFile>& files);
    void openLedger();
    void buildRows();

    QString folder_;
    TClock now_;
    std::map<QString, TSeenFile> statuses_;
    std::map<QString, TSeenFile> records_;
    std::map<QString, TRecordRead> recordReads_;
    QDateTime reportsFolderModified_;
    QDateTime lastFullListing_;
    QDate day_;
    std::vector<TRoomRow> rows_;
    QStringList staleBehindFinishedRuns_;
    QString ledgerRoot_;
    std::unique_ptr<TLedger> ledger_;
    QString ledgerProblem_;
    // The accounts that own the records, looked up once each: a directory service may answer slowly.
    std::map<uint32_t, QString> accountNames_;
};

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "model/RunState.h"
#include "report/RunRecord.h"
#include "report/RunStatus.h"

// The room as the teacher sees it from the reports folder alone: the runs going now (the status files of
// "Идет") and the runs finished today (the records), with no server and no writing. Each refresh reads
// only the files whose modification time or size changed since the one before, so that forty computers
// and a thousand old records cost a refresh little; network shares give no change notices, so the view
// polls.

// A status whose heartbeat is older than this: its program is gone, or its share dropped.
inline constexpr int64_t RoomStaleSeconds = 120;

enum class TRoomRunState
{
    Going,
    NoConnection,
    Finished,
};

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
    // A run going's status file.
    QString StatusPath;
};

struct TRoomSummary
{
    int Going = 0;
    int Finished = 0;
    int NoConnection = 0;
    // Status files and today's records that could not be read: links, pipes, giants, damaged files.
    int SkippedFiles = 0;
};

// Removes those of `paths` that are stale still when read again now (a program whose share came back
// meanwhile keeps its file); returns why each that could not be removed stayed.
QStringList ClearStaleStatusFiles(const QStringList& paths, const QDateTime& now);

// "идут 23, закончили 5, нет связи 1", and ", пропущено файлов: 2" when any was skipped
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

    explicit TRoomModel(QString reportsFolder, TClock now = &QDateTime::currentDateTime);

    // Reads what changed; the rows are then as the folder stands.
    TRoomRefreshCost Refresh();
    // The runs going, those without a heartbeat, then those finished, each newest first.
    const std::vector<TRoomRow>& Rows() const { return rows_; }
    TRoomSummary Summary() const;
    // The tests of the rows, by key, with their names; in the order of the names.
    std::vector<std::pair<QString, QString>> Tests() const;

    // The status files without a heartbeat for two minutes, that the teacher may clear: those of the rows
    // "нет связи", and those that a finished run's row hides (its program was killed before it removed
    // the status, and the next one delivered its report).
    QStringList StaleStatusFiles() const;

private:
    struct TSeenFile
    {
        QDateTime Modified;
        qint64 Size = -1;
        // Read and readable; none for a file left out (damaged, of another day, not of this program).
        std::optional<TRunStatus> Status;
        // The row of a run that ended today, made once when its record was read.
        std::optional<TRoomRow> Finished;
        // Not read: a link, a pipe, a giant, a damaged file (never one gone before it was read).
        bool Skipped = false;
        // Read at two refreshes with the same time and size: a status replaced twice within one tick of
        // the file system's clock (a second on a share) has been seen in its last form.
        bool Settled = false;
    };

    void refreshStatuses(TRoomRefreshCost& cost);
    void refreshRecords(TRoomRefreshCost& cost);
    void buildRows();

    QString folder_;
    TClock now_;
    std::map<QString, TSeenFile> statuses_;
    std::map<QString, TSeenFile> records_;
    QDateTime reportsFolderModified_;
    QDateTime lastFullListing_;
    QDate day_;
    std::vector<TRoomRow> rows_;
    QStringList staleBehindFinishedRuns_;
};

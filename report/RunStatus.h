#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "system/OwnerMark.h"

// Where a run that is going stands, for the teacher who watches the room: one small file per run in the
// reports folder's "Идет", replaced whole after each step of the run and at every heartbeat, and removed
// when the run's report is written. It holds what the teacher may see from the front of the room and
// nothing more: never an answer, a variant or the password.
struct TRunStatus
{
    QString RunId;
    QString LearnerName;
    QString GroupNumber;
    QString Host;
    QString TestName;
    QString TestDigest;
    int32_t Answered = 0;
    int32_t QuestionCount = 0;
    // The question on screen: its place among the questions the run asks, from 1; 0 before the first
    // page. None in the status of an older program, which did not say.
    std::optional<int32_t> QuestionShown;
    // Every question answered, the learner is at the qualitative question.
    bool AtQualitativeQuestion = false;
    int32_t RightAtOnce = 0;
    QDateTime Started;
    // When the time limit ends the run; invalid for a run without a limit.
    QDateTime TimeLimitEnds;
    QDateTime LastAction;
    // The heartbeat: when the file was written last.
    QDateTime Written;
    int32_t FocusLosses = 0;
    int64_t FocusLostSeconds = 0;
};

// The subfolder of a reports folder that holds the status files of the runs going now.
inline const QString RunStatusFolderName = QString::fromUtf8("Идет");
QString RunStatusFolder(const QString& reportsFolder);

// "status-HOST-PID-TICKS-RUNID.json", named as the run's journal is: no two programs, and no two runs of one
// program, share a file, and no writer ever needs to list the folder to find its own.
QString RunStatusFileName(const TOwnerMark& owner, const QString& runId);
// The status file of the run `runId` of the program `owner` in the reports folder's "Идет".
QString RunStatusPath(const QString& reportsFolder, const TOwnerMark& owner, const QString& runId);
// Removes a status file; one gone already is removed too. Why it stayed, with its path; empty when it went.
QString RemoveRunStatusFile(const QString& path);

// The largest status file a reader takes; the program's own are some 600 bytes.
inline constexpr qint64 MostStatusBytes = 64 * 1024;

QByteArray RunStatusToJson(const TRunStatus& status);
// The status, or nothing with the reason in `why` for a file that is damaged, half-read or of another kind;
// its names as the tables show them (ShownShortText).
std::optional<TRunStatus> RunStatusFromJson(const QByteArray& json, QString* why);

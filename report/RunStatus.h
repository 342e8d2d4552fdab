// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "report/Run.h"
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

// What the status of `run` says; its heartbeat (Written) is the writer's. Of a recorded run, the question
// count and the answers are its outcomes', and its last action is its end.
TRunStatus RunStatusOf(const TRun& run);

// The subfolder of a reports folder that holds the status files of the runs going now.
inline const QString RunStatusFolderName = QString::fromUtf8("Идет");
QString RunStatusFolder(const QString& reportsFolder);

// "status-RUNID.json": named by the run alone, so that whichever program places the run's report (its own,
// the next start's recovery, a later program's delivery of the outbox) removes the run's status without
// listing "Идет", which a drop box forbids. A run id is 128 random bits: no two runs share a file, and no
// learner finds another's. Empty for an id of another form (a forged record's): no file is named by it.
QString RunStatusFileName(const QString& runId);
// The status file of the run `runId` in the reports folder's "Идет"; empty as its name is.
QString RunStatusPath(const QString& reportsFolder, const QString& runId);
// The name an older program gave its run's status, after its own mark:
// "status-HOST-BOOT-PID-TICKS-RUNID.json".
QString OlderRunStatusFileName(const TOwnerMark& owner, const QString& runId);
// Removes a status file; one gone already is removed too. Why it stayed, with its path; empty when it went.
QString RemoveRunStatusFile(const QString& path);
// Removes the status of the run `runId` once its report is placed, wherever its program left it: the run's
// own end could not when the share had dropped or hung under it, nor a program killed. Why it stayed, as
// above.
QString RemoveStatusOfRun(const QString& reportsFolder, const QString& runId);

// The largest status file a reader takes; the program's own are some 600 bytes.
inline constexpr qint64 MostStatusBytes = 64 * 1024;

QByteArray RunStatusToJson(const TRunStatus& status);
// The status, or nothing with the reason in `why` for a file that is damaged, half-read or of another kind;
// its names as the tables show them (ShownShortText).
std::optional<TRunStatus> RunStatusFromJson(const QByteArray& json, QString* why);

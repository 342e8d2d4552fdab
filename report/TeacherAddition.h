// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QChar>
#include <QHash>
#include <QString>

// The teacher's addition of 0,1 to 0,4 to a run's score after reading the learner's qualitative answer.
// The learner's report and record are the learner's evidence and stay as written: the addition is a file of
// the teacher's own, one per run named by the run's id, in the reports folder's subfolder "Добавки". That
// subfolder is made for the owner and the group only (and hands the group down where the reports folder
// does): in a drop box the teacher's group writes it and no learner lists or reads it.

inline const QString AdditionsFolderName = QString::fromUtf8("Добавки");
inline constexpr int LargestAdditionTenths = 4;

// A run's addition, in tenths of a point: 1 to LargestAdditionTenths.
using TAdditionTenths = int;

// The additions of one reports folder, by run id.
struct TTeacherAdditions
{
    QHash<QString, TAdditionTenths> ByRunId;
    // Files of the subfolder that were not read (a link, damaged, foreign); each is named in the log.
    int Skipped = 0;
    // Why the subfolder was not read at all, in the teacher's words: a link, or a folder neither this
    // account nor the reports folder's owner made, or one every account may write. Empty when it was.
    QString Refused;

    std::optional<TAdditionTenths> Of(const QString& runId) const;
};

QString AdditionsFolderOf(const QString& reportsFolder);
// The file of the run `runId`'s addition; empty for an id that cannot name a file of this program's (not
// the hexadecimal of NewRunId), so that no record's id leads a write out of the subfolder.
QString AdditionFileOf(const QString& reportsFolder, const QString& runId);

// Every addition the subfolder holds; none when it does not exist or is no teacher's (Refused says why).
// Files are read as ReadFolderFile reads the learners' (no link followed, no pipe waited on, a small bound).
TTeacherAdditions ReadTeacherAdditions(const QString& reportsFolder);

// Sets the addition of the run `runId` (nothing removes it), making the subfolder when missing, and
// refusing one that is no teacher's; the file is replaced whole. Throws std::runtime_error with a Russian
// message naming the file when it cannot.
void WriteTeacherAddition(const QString& reportsFolder, const QString& runId,
                          std::optional<TAdditionTenths> tenths);

// "0,3"; empty without an addition.
QString AdditionText(std::optional<TAdditionTenths> tenths, QChar decimalSeparator);
// The score with the addition, as a record keeps a score: to the hundredth.
double ScoreWithAddition(double score, std::optional<TAdditionTenths> tenths);

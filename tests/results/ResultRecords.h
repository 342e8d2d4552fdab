// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDir>
#include <QString>

#include "report/RunRecord.h"
#include "tests/support/TestFiles.h"

namespace testsupport {

// A run of five questions, `right` of them right at once and the rest left unanswered: its score, 2 + 0,6
// for each right one, adds up.
inline TRunRecord run(const QString& test, const QString& learner, const QString& group, int right, int day,
                      TRunEnd end = TRunEnd::Completed, const QString& digest = "d1")
{
    // One counter serves every call in the program, so two calls give different run ids and report
    // names even for the same learner. To stand for a copy of one run, a test must reuse the
    // record itself.
    static int next = 0;
    TRunRecord record;
    record.TestName = test;
    record.TestFile = "/tests/" + test + ".doc";
    record.TestDigest = digest;
    record.LearnerName = learner;
    record.GroupNumber = group;
    for (int q = 0; q < 5; ++q)
        record.Questions.push_back(q < right ? TQuestionOutcome::RightAtOnce : TQuestionOutcome::NotFinished);
    // With `right` from 0 to 5 the score runs from 2,00 to 5,00: 4 right give 2 + 2,4 = 4,40.
    record.Score = 2.0 + 0.6 * right;
    record.ScoreText = QString::number(record.Score, 'f', 2).replace('.', ',');
    record.Started = QDateTime(QDate(2026, 12, day), QTime(9, 0));
    record.Ended = record.Started.addSecs(600);
    record.TimeSpentText = "0:10:00";
    record.TimeSpentSeconds = 600;
    record.End = end;
    // Thirty-two hexadecimal digits padded with zeros; the increment comes first, so the file name
    // below carries the same number.
    record.RunId = QStringLiteral("%1").arg(++next, 32, 16, QLatin1Char('0'));
    record.ReportFile = QString::fromUtf8("Отчет_%1_%2.htm").arg(learner).arg(next);
    return record;
}

// Writes the record alone; a test that opens the report must write its page too.
inline void place(const QString& folder, const TRunRecord& record)
{
    testsupport::writeBytes(QDir(folder).filePath(RecordFileNameOf(record.ReportFile)),
                            RunRecordToJson(record));
}

} // namespace testsupport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include "report/RunRecord.h"

namespace benchsupport {

// The record of one of a room's runs of one test, the `number`th learner's, as the class table reads it.
inline TRunRecord sampleRecord(int number)
{
    TRunRecord record;
    record.TestName = QString::fromUtf8("Физика");
    record.TestFile = QStringLiteral("/mnt/tests/klass.doc");
    record.TestDigest = QStringLiteral("0123456789abcdef");
    record.LearnerName = QString::fromUtf8("Ученик %1 И. И.").arg(number);
    record.GroupNumber = QStringLiteral("101");
    record.Score = 3.75;
    record.ScoreText = QStringLiteral("3,75");
    record.TimeSpentText = QStringLiteral("0:12:41");
    // Each number starts one second after the one before it: number 1000 starts at 09:16:40.
    record.Started = QDateTime(QDate(2026, 12, 22), QTime(9, 0)).addSecs(number);
    // 761 seconds are the 12 minutes 41 seconds written out in TimeSpentText, so the two change
    // together.
    record.Ended = record.Started.addSecs(761);
    // Numbers 1 and 31 share a host, as the remainder gives only room-0 to room-29.
    record.Host = QStringLiteral("room-%1").arg(number % 30);
    record.Questions.assign(20, TQuestionOutcome::RightAtOnce);
    record.NotRightAtOnce = {2, 7};
    record.QualitativeShown = true;
    record.QualitativeQuestion = QString::fromUtf8("Что такое сила тока?");
    record.Answer = QString::fromUtf8("Заряд, прошедший через сечение проводника за единицу времени.");
    return record;
}

} // namespace benchsupport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "model/TestModel.h"
#include "report/Run.h"

// A run's record beside its report, for the class table: the run, and the report it went into.
struct TRunRecord : TRun
{
    TRunRecord() = default;
    explicit TRunRecord(TRun run) : TRun(std::move(run)) {}

    QString ReportFile; // the report's file name, in the record's folder
    // The size of that file, so that a report cut short (its writer killed on a share without hard links,
    // or by an older program) is told from a whole one; 0 where it is not known (a journal's record, or one
    // written before it was kept).
    int64_t ReportBytes = 0;
};

// A new run's id: 128 random bits in hexadecimal.
QString NewRunId();

// Of the questions the run asks, in the test's order.
std::vector<TQuestionOutcome> QuestionOutcomesOf(const TTest& test);
std::vector<int32_t> AskedQuestionNumbersOf(const TTest& test);
std::vector<QString> AskedQuestionBeginningsOf(const TTest& test);

// A digest of the test's content as loaded (its questions with their variants, its qualitative
// questions), the same whatever the order the run put the questions in.
QString TestContentDigest(const TTest& test, const TAdditionalQuestions& additionalQuestions);
std::vector<int32_t> NotRightAtOnceOf(const TTest& test);
std::vector<int32_t> NotShownOf(const TTest& test);

// The largest record file a reader takes: a run of the most questions with their first words fits many times
// over, a forged file of millions of questions, or of a name of millions of characters, does not.
inline constexpr qint64 MostRecordBytes = 4 * 1024 * 1024;
// The most questions a record may say its run asked, and the highest test number of a question.
inline constexpr int32_t MostQuestionsInRecord = 10000;

// UTF-8 JSON, one record per file.
QByteArray RunRecordToJson(const TRunRecord& record);
// The record, or nothing with the reason in `why` for a file that is damaged, of a newer version, not a
// record of this program, or beyond its bounds (more than MostQuestionsInRecord questions, a time that is no
// number of seconds). The names, the group, the computer and the test as the tables show them:
// without control characters (ShownShortText), a name cut to MostNameCharacters.
std::optional<TRunRecord> RunRecordFromJson(const QByteArray& json, QString* why);
// The same as a JSON object, for a file that holds a record among other things (the run journal).
QJsonObject RunRecordToJsonObject(const TRunRecord& record);
std::optional<TRunRecord> RunRecordFromJsonObject(const QJsonObject& object, QString* why);

// "Отчет_Иванов (2).htm" -> "Отчет_Иванов (2).json"
QString RecordFileNameOf(const QString& reportFileName);

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "report/RunRecord.h"
#include "tests/support/QtPrinters.h"

namespace {

// Checks how a run's answers pass through its JSON record: they come back equal for five kinds of
// question, add nothing but the "answers" key, and are dropped as a whole when they do not fit,
// while the record itself is still read. The tests share this one builder and call it anew for
// both sides of a comparison, so it has to return the same values on each call.
TRunRecord recordOfEveryKind()
{
    TRunRecord record;
    record.TestName = QString::fromUtf8("Виды");
    record.LearnerName = QString::fromUtf8("Иванов И.И.");
    record.GroupNumber = "101";
    record.ScoreText = "3,00";
    record.TimeSpentText = "0:01:00";
    // A fixed time, since the current one could make the newer and older objects differ by more
    // than their answers.
    record.Started = QDateTime(QDate(2026, 12, 22), QTime(10, 0, 5), Qt::OffsetFromUTC, 3 * 3600);
    record.Ended = record.Started.addSecs(60);
    record.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry,
                        TQuestionOutcome::NotFinished, TQuestionOutcome::RightAtOnce,
                        TQuestionOutcome::RightAfterAnswerShown};
    // Question numbers counted from 1: outcomes 1 and 4 are RightAtOnce, which leaves 2, 3 and 5.
    record.NotRightAtOnce = {2, 3, 5};
    // One answer for each of the five questions, in their order. SingleAnswer leaves the braced
    // group empty and each other kind fills a different one of its four members, so a member lost
    // or swapped in the JSON shows up.
    record.Answers = {
        {TQuestionKind::SingleAnswer, {}, {}, {}},
        {TQuestionKind::MultipleAnswers, {{0, 1}, {}, {}, {}}, "a; b", "a; c"},
        {TQuestionKind::TypedAnswer,
         {{}, QString::fromUtf8("Лондон"), {}, {}},
         QString::fromUtf8("Лондон"),
         QString::fromUtf8("Лондон")},
        {TQuestionKind::Ordering,
         {{}, {}, {0, 1, 2}, {}},
         QString::fromUtf8("a → b → c"),
         QString::fromUtf8("a → b → c")},
        {TQuestionKind::Matching,
         {{}, {}, {}, {0, 1}},
         QString::fromUtf8("a — 1; b — 2"),
         QString::fromUtf8("a — 1; b — ?")},
    };
    return record;
}

TEST(RecordAnswers, RoundTripEveryKind)
{
    QString why;
    const std::optional<TRunRecord> read = RunRecordFromJson(RunRecordToJson(recordOfEveryKind()), &why);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(read->Answers, recordOfEveryKind().Answers);
}

// A newer record differs from an older one by its "answers" alone, under the same version: a program
// before the kinds reads every other field as it always did.
TEST(RecordAnswers, ANewerRecordAddsOnlyItsAnswers)
{
    TRunRecord withoutAnswers = recordOfEveryKind();
    withoutAnswers.Answers.clear();
    QJsonObject newer = QJsonDocument::fromJson(RunRecordToJson(recordOfEveryKind())).object();
    const QJsonObject older = QJsonDocument::fromJson(RunRecordToJson(withoutAnswers)).object();
    // An empty list leaves the key out instead of writing an empty array.
    EXPECT_FALSE(older.contains("answers"));
    ASSERT_TRUE(newer.contains("answers"));
    newer.remove("answers");
    EXPECT_EQ(newer, older);
}

TEST(RecordAnswers, AnOlderRecordOrAnswersThatDoNotFitReadAsNone)
{
    const struct
    {
        const char* name;
        std::function<void(QJsonObject&)> edit;
    } cases[] = {
        {"an older record", [](QJsonObject& object) { object.remove("answers"); }},
        {"fewer answers than questions",
         [](QJsonObject& object) {
             // toArray() returns a copy, so the shortened array has to be inserted back; 4 answers
             // then stand against 5 questions.
             QJsonArray answers = object.value("answers").toArray();
             answers.removeLast();
             object.insert("answers", answers);
         }},
        {"a kind this program does not know",
         [](QJsonObject& object) {
             QJsonArray answers = object.value("answers").toArray();
             // One unknown kind among the five discards the other four answers as well.
             answers.replace(0, QJsonObject{{"kind", "essay"}});
             object.insert("answers", answers);
         }},
        {"not an array", [](QJsonObject& object) { object.insert("answers", 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject object = QJsonDocument::fromJson(RunRecordToJson(recordOfEveryKind())).object();
        c.edit(object);
        QString why;
        const std::optional<TRunRecord> read = RunRecordFromJson(QJsonDocument(object).toJson(), &why);
        ASSERT_TRUE(read) << why.toStdString();
        EXPECT_TRUE(read->Answers.empty());
        EXPECT_EQ(read->Questions.size(), 5u);
    }
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "report/RunRecord.h"
#include "tests/support/QtPrinters.h"

namespace {

// Checks how a test run's record is turned into JSON and back, and how its lists of questions are
// worked out from a test. The sample built here is the usual starting point: a test alters the
// record or the JSON made from it, passes it through RunRecordToJson and RunRecordFromJson, and
// compares the result or expects a refusal with a reason. Other tests fill a TTest with questions,
// derive outcomes, numbers and beginnings from it, and put these into the sample together, since
// the reader refuses lists of different lengths. No state is shared between tests.
TRunRecord sampleRecord()
{
    TRunRecord record;
    record.TestName = QString::fromUtf8("Физика <8 класс>");
    record.TestFile = QString::fromUtf8("/home/учитель/Тесты/физика.doc");
    record.LearnerName = QString::fromUtf8("Иванов \"И.И.\"");
    record.GroupNumber = "101;a";
    record.Score = 4.63;
    record.ScoreText = "4,63";
    record.TimeSpentText = "0:12:41";
    // The same span as the text above: 12 minutes of 60 seconds plus 41 make 761.
    record.TimeSpentSeconds = 761;
    // The offset of three hours is fixed, so the written text ends in +03:00 whatever time zone
    // the machine running the test is in.
    record.Started = QDateTime(QDate(2026, 12, 22), QTime(10, 0, 5), Qt::OffsetFromUTC, 3 * 3600);
    // 761 seconds after 10:00:05 is 10:12:46, so the end agrees with the time spent.
    record.Ended = record.Started.addSecs(761);
    record.Host = "room-12";
    record.End = TRunEnd::TimeUp;
    record.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry,
                        TQuestionOutcome::RightAfterAnswerShown, TQuestionOutcome::NotFinished};
    // Question numbers count from 1 and agree with the outcomes above: the first was right at
    // once, the other three were not. The list of the questions' own numbers is left unset here.
    record.NotRightAtOnce = {2, 3, 4};
    record.QualitativeShown = true;
    record.QualitativeQuestion = QString::fromUtf8("Почему небо голубое?");
    record.Answer = QString::fromUtf8("Рассеяние\r\nсвета");
    record.ReportFile = QString::fromUtf8("Отчет_Иванов И.И. (2).htm");
    record.FocusLosses = 3;
    record.FocusLostSeconds = 72;
    return record;
}

TEST(RunRecord, RoundTripsEveryValue)
{
    const TRunRecord record = sampleRecord();
    const QByteArray json = RunRecordToJson(record);
    // The JSON is also parsed without the record's reader. A key or spelling changed in both
    // writer and reader would still survive the round trip, but would break records already
    // written, and these direct checks catch that.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(object.value("started").toString(), "2026-12-22T10:00:05+03:00");
    EXPECT_EQ(object.value("ending").toString(), "time_up");
    EXPECT_DOUBLE_EQ(object.value("score").toDouble(), 4.63);

    QString why;
    const std::optional<TRunRecord> read = RunRecordFromJson(json, &why);
    // An assertion that ends the test is needed here, because the lines below dereference the
    // optional, which is undefined when it is empty.
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(read->TestName, record.TestName);
    EXPECT_EQ(read->TestFile, record.TestFile);
    EXPECT_EQ(read->LearnerName, record.LearnerName);
    EXPECT_EQ(read->GroupNumber, record.GroupNumber);
    EXPECT_DOUBLE_EQ(read->Score, record.Score);
    EXPECT_EQ(read->ScoreText, record.ScoreText);
    EXPECT_EQ(read->TimeSpentSeconds, 761);
    EXPECT_EQ(read->Started, record.Started);
    EXPECT_EQ(read->Ended, record.Ended);
    EXPECT_EQ(read->Host, record.Host);
    EXPECT_EQ(read->End, TRunEnd::TimeUp);
    EXPECT_EQ(read->Questions, record.Questions);
    EXPECT_EQ(read->NotRightAtOnce, record.NotRightAtOnce);
    EXPECT_TRUE(read->QualitativeShown);
    EXPECT_EQ(read->Answer, record.Answer);
    EXPECT_EQ(read->ReportFile, record.ReportFile);
    EXPECT_EQ(read->FocusLosses, 3);
    EXPECT_EQ(read->FocusLostSeconds, 72);

    // Just the flag changes while the question and the answer stay filled in, so it has to read
    // back as false even though the record it came from holds both texts.
    TRunRecord plain = record;
    plain.QualitativeShown = false;
    const std::optional<TRunRecord> withoutQualitative = RunRecordFromJson(RunRecordToJson(plain), &why);
    ASSERT_TRUE(withoutQualitative);
    EXPECT_FALSE(withoutQualitative->QualitativeShown);
}

// Records written before the program counted leaving the window read as runs whose window was never left.
TEST(RunRecord, ARecordWithoutTheLeavingOfItsWindowReadsAsNeverLeft)
{
    // The sample has 3 losses and 72 seconds, so the zeros expected below can come only from the
    // reader's handling of absent keys, not from values left in the JSON.
    QJsonObject old = QJsonDocument::fromJson(RunRecordToJson(sampleRecord())).object();
    old.remove("focus_losses");
    old.remove("focus_lost_seconds");
    QString why;
    const std::optional<TRunRecord> read = RunRecordFromJson(QJsonDocument(old).toJson(), &why);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(read->FocusLosses, 0);
    EXPECT_EQ(read->FocusLostSeconds, 0);
}

// Nearly all cases start from a readable record and spoil one value, so that a refusal points to
// that value. The first few are instead not a record at all: empty, cut off, an array or a foreign
// object.
TEST(RunRecord, WhatIsNotAReadableRecordIsRefusedWithAReason)
{
    QJsonObject valid = QJsonDocument::fromJson(RunRecordToJson(sampleRecord())).object();
    // Works on a copy of the valid object, so that one case's damage doesn't carry over into the
    // next. Inserting under a key that is already there replaces its value.
    const auto changed = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = valid;
        object.insert(QLatin1String(key), value);
        return QJsonDocument(object).toJson();
    };
    const struct
    {
        const char* name;
        QByteArray json;
    } cases[] = {
        {"empty", ""},
        {"cut short", RunRecordToJson(sampleRecord()).left(80)},
        {"an array", "[1, 2]"},
        {"another program's", R"({"name": "package", "version": 1})"},
        {"a newer version", changed("version", 2)},
        {"a score that is text", changed("score", "4,63")},
        {"an unknown ending", changed("ending", "exploded")},
        {"a bad date", changed("started", "вчера")},
        {"an unknown outcome", changed("questions", QJsonArray{"right_at_once", "maybe"})},
        {"question numbers that do not match the questions", changed("question_numbers", QJsonArray{1, 2})},
        {"a question number of 0", changed("question_numbers", QJsonArray{1, 2, 0, 4})},
        {"a question not shown that was not asked", changed("not_shown", QJsonArray{4, 5})},
        {"a question not shown that is no number", changed("not_shown", QJsonArray{"4"})},
        {"questions not shown that are no list", changed("not_shown", 4)},
        {"a question number beyond any test", changed("question_numbers", QJsonArray{1, 2, 3, 10001})},
        {"a time of 1e308 seconds", changed("time_spent_seconds", 1e308)},
        {"more questions than a record holds",
         changed("questions",
                 QJsonArray::fromStringList(QStringList(MostQuestionsInRecord + 1, "right_at_once")))},
        {"more questions not right at once than a record holds",
         changed("not_right_at_once",
                 QJsonArray::fromVariantList(QVariantList(MostQuestionsInRecord + 1, 1)))},
        {"a missing learner",
         [&] {
             // Removing a key needs its own copy, as the helper above can only set values. The
             // lambda is called on the spot to give the bytes for this row.
             QJsonObject object = valid;
             object.remove("learner");
             return QJsonDocument(object).toJson();
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that a reason left by an earlier case can't make a later one
        // pass.
        QString why;
        EXPECT_FALSE(RunRecordFromJson(c.json, &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// The largest record a run writes reads back whole, well inside the bound its readers set; what a learner
// typed or forged is read without control characters and with a name cut to its length.
TEST(RunRecord, TheLargestRunsRecordFitsItsBoundAndANameIsReadAsTheTablesShowIt)
{
    TRunRecord largest = sampleRecord();
    // Exactly the bound is accepted here, while the refusal cases above go one past it, so the
    // limit is inclusive.
    largest.Questions.assign(MostQuestionsInRecord, TQuestionOutcome::RightAfterAnswerShown);
    // Each beginning is 60 Cyrillic letters and an ellipsis. In UTF-8 that is 60 times 2 bytes
    // plus 3, or 123 bytes, so the size in bytes is about twice the count of characters.
    largest.QuestionBeginnings.assign(MostQuestionsInRecord,
                                      QString(60, QChar(0x0416)) + QString::fromUtf8("…"));
    // The sample's 2, 3 and 4 must go first. Left in, they would be repeated by the loop and push
    // the list three entries past the bound.
    largest.NotRightAtOnce.clear();
    for (int32_t number = 1; number <= MostQuestionsInRecord; ++number) {
        largest.QuestionNumbers.push_back(number);
        largest.NotRightAtOnce.push_back(number);
    }
    largest.QuestionsInTest = MostQuestionsInRecord;
    // 20000 letters of two bytes each add 40000 bytes of UTF-8 to the record.
    largest.Answer = QString(20000, QChar(0x0416));
    const QByteArray json = RunRecordToJson(largest);
    EXPECT_LT(json.size(), MostRecordBytes) << json.size();
    QString why;
    const std::optional<TRunRecord> read = RunRecordFromJson(json, &why);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(read->QuestionBeginnings, largest.QuestionBeginnings);

    TRunRecord forged = sampleRecord();
    // Holds a bell, an escape that starts a terminal sequence, and U+202E, which reverses the
    // direction of the text after it. That last one is a format character, so a filter for plain
    // control codes alone would miss it.
    forged.LearnerName = QString::fromUtf8("Ива\x07нов\x1b[2J") + QChar(0x202E) + QString(200, QChar(0x042F));
    forged.GroupNumber = QString::fromUtf8("\t101\x7f");
    forged.Host = QString::fromUtf8("room\x00-1", 9);
    const std::optional<TRunRecord> shown = RunRecordFromJson(RunRecordToJson(forged), &why);
    ASSERT_TRUE(shown) << why.toStdString();
    // Without the three dropped characters the name begins with 9 visible ones, six letters and
    // "[2J". Another 91 letters fill it to 100, and the ellipsis marks the cut. The brackets and
    // letters of the escape sequence stay, as they are ordinary text once the escape is gone.
    EXPECT_EQ(shown->LearnerName,
              QString::fromUtf8("Иванов[2J") + QString(91, QChar(0x042F)) + QString::fromUtf8("…"));
    EXPECT_EQ(shown->GroupNumber, "101");
    EXPECT_EQ(shown->Host, "room-1");
}

// The outcome depends on two fields together. While a question is unanswered it is not finished,
// whatever its attempt state: the fourth row has had its answer shown and still counts as not
// finished. For answered ones the attempt state picks the outcome.
TEST(RunRecord, OutcomesFollowTheQuestionsAttempts)
{
    TTest test;
    const struct
    {
        uint8_t answered;
        uint8_t attemptState;
    } questions[] = {{1, asRightAtFirstAttempt},
                     {1, asRetryingNow},
                     {1, asAnswerShown},
                     {0, asAnswerShown},
                     {0, asNotWrongYet}};
    for (const auto& q : questions) {
        TQuestion question;
        question.Answered = q.answered;
        question.AttemptState = q.attemptState;
        test.Questions.push_back(question);
    }
    EXPECT_EQ(QuestionOutcomesOf(test),
              (std::vector<TQuestionOutcome>{TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry,
                                             TQuestionOutcome::RightAfterAnswerShown,
                                             TQuestionOutcome::NotFinished, TQuestionOutcome::NotFinished}));
    // Anything but right at the first attempt is listed, unfinished questions included, hence 2 to
    // 5.
    EXPECT_EQ(NotRightAtOnceOf(test), (std::vector<int32_t>{2, 3, 4, 5}));
    // Just the extension is replaced. The "(2)" stays, so a record keeps the same base name as its
    // report.
    EXPECT_EQ(RecordFileNameOf(QString::fromUtf8("Отчет_Иванов (2).htm")),
              QString::fromUtf8("Отчет_Иванов (2).json"));
}

// A run of 3 questions drawn from a test of 8: the record says which, and what the report listed.
TEST(RunRecord, KeepsTheTestsNumbersOfTheQuestionsDrawn)
{
    TTest test;
    for (int32_t i = 0; i < 8; ++i) {
        TQuestion question;
        // Indexes count from 0 and question numbers from 1, so indexes 1, 4 and 6 are questions 2,
        // 5 and 7.
        question.Asked = i == 1 || i == 4 || i == 6;
        question.Answered = 1;
        question.AttemptState = i == 4 ? asAnswerShown : asRightAtFirstAttempt;
        question.Beginning = QString::fromUtf8("Вопрос %1").arg(i + 1);
        test.Questions.push_back(question);
    }
    TRunRecord record = sampleRecord();
    // All the lists are taken from the same test, so entry n of each speaks of the same question.
    // They replace the sample's four outcomes, which would not match three numbers.
    record.Questions = QuestionOutcomesOf(test);
    record.QuestionNumbers = AskedQuestionNumbersOf(test);
    record.QuestionBeginnings = AskedQuestionBeginningsOf(test);
    record.NotRightAtOnce = NotRightAtOnceOf(test);
    record.QuestionsInTest = 8;
    EXPECT_EQ(record.Questions, (std::vector<TQuestionOutcome>{TQuestionOutcome::RightAtOnce,
                                                               TQuestionOutcome::RightAfterAnswerShown,
                                                               TQuestionOutcome::RightAtOnce}));
    EXPECT_EQ(record.QuestionNumbers, (std::vector<int32_t>{2, 5, 7}));
    // The number is the question's place in the whole test, 5, not its place among those drawn,
    // which would be 2.
    EXPECT_EQ(record.NotRightAtOnce, std::vector<int32_t>{5});

    QString why;
    const std::optional<TRunRecord> read = RunRecordFromJson(RunRecordToJson(record), &why);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(read->QuestionNumbers, (std::vector<int32_t>{2, 5, 7}));
    EXPECT_EQ(read->QuestionBeginnings,
              (std::vector<QString>{QString::fromUtf8("Вопрос 2"), QString::fromUtf8("Вопрос 5"),
                                    QString::fromUtf8("Вопрос 7")}));
    EXPECT_EQ(read->QuestionsInTest, 8);
    EXPECT_TRUE(QuestionsWereDrawn(*read));
    // The second argument is a place among the asked questions, counted from 0: place 1 is the
    // second one drawn, question 5.
    EXPECT_EQ(TestNumberOfAsked(*read, 1), 5);
}

// A run of questions 2, 5 and 7 of eight, ended after it had shown 2 and 5: 7 stays in the record's
// outcomes and among those not right at once, as older versions wrote it, and is kept as never shown.
TEST(RunRecord, KeepsTheQuestionsTheRunEndedBeforeShowing)
{
    TTest test;
    for (int32_t i = 0; i < 8; ++i) {
        TQuestion question;
        question.Asked = i == 1 || i == 4 || i == 6;
        // Index 6 is asked but not shown, while index 4 is shown but not answered. Both come out
        // as not finished, so the outcome alone can't tell them apart and the separate list has
        // to.
        question.Shown = i == 1 || i == 4;
        question.Answered = i == 1;
        question.AttemptState = i == 1 ? asRightAtFirstAttempt : asNotWrongYet;
        test.Questions.push_back(question);
    }
    TRunRecord record = sampleRecord();
    record.End = TRunEnd::BrokenOff;
    record.Questions = QuestionOutcomesOf(test);
    record.QuestionNumbers = AskedQuestionNumbersOf(test);
    record.QuestionBeginnings = AskedQuestionBeginningsOf(test);
    record.NotRightAtOnce = NotRightAtOnceOf(test);
    record.NotShown = NotShownOf(test);
    record.QuestionsInTest = 8;
    EXPECT_EQ(record.NotRightAtOnce, (std::vector<int32_t>{5, 7}));
    EXPECT_EQ(record.NotShown, std::vector<int32_t>{7});

    const QByteArray json = RunRecordToJson(record);
    // The list is stored with the test's own numbers, so 7 is written rather than the place 2.
    EXPECT_EQ(QJsonDocument::fromJson(json).object().value("not_shown").toArray(), QJsonArray{7});
    QString why;
    const std::optional<TRunRecord> read = RunRecordFromJson(json, &why);
    ASSERT_TRUE(read) << why.toStdString();
    EXPECT_EQ(read->NotShown, std::vector<int32_t>{7});
    EXPECT_EQ(read->Questions, record.Questions);
    EXPECT_EQ(read->NotRightAtOnce, record.NotRightAtOnce);
    // Places 0, 1 and 2 stand for questions 2, 5 and 7, so the reader has to go from place to
    // number before looking in the list of those not shown.
    EXPECT_TRUE(QuestionWasShown(*read, 0));
    EXPECT_TRUE(QuestionWasShown(*read, 1));
    EXPECT_FALSE(QuestionWasShown(*read, 2));

    // A record of a version that did not keep it: every question it lists was shown.
    QJsonObject old = QJsonDocument::fromJson(json).object();
    // With the key gone, question 7 counts as shown again, although it was listed as not shown a
    // moment ago. An absent list reads as an empty one and is no reason to refuse the record.
    old.remove("not_shown");
    const std::optional<TRunRecord> older = RunRecordFromJson(QJsonDocument(old).toJson(), &why);
    ASSERT_TRUE(older) << why.toStdString();
    EXPECT_TRUE(older->NotShown.empty());
    for (size_t asked = 0; asked < older->Questions.size(); ++asked)
        EXPECT_TRUE(QuestionWasShown(*older, asked)) << asked;
}

// A record of the version before the numbers were kept: its questions were the whole test, in order.
TEST(RunRecord, AnOlderRecordWithoutNumbersStillReads)
{
    QJsonObject object = QJsonDocument::fromJson(RunRecordToJson(sampleRecord())).object();
    // The three keys are removed together, which leaves the outcomes as the one source for how
    // many questions there were.
    object.remove("question_numbers");
    object.remove("question_beginnings");
    object.remove("questions_in_test");
    QString why;
    const std::optional<TRunRecord> read = RunRecordFromJson(QJsonDocument(object).toJson(), &why);
    ASSERT_TRUE(read) << why.toStdString();
    // Four outcomes give the numbers 1 to 4.
    EXPECT_EQ(read->QuestionNumbers, (std::vector<int32_t>{1, 2, 3, 4}));
    // One empty text per question, not an empty list, so that a place valid in the outcomes is
    // valid here too.
    EXPECT_EQ(read->QuestionBeginnings, std::vector<QString>(4));
    EXPECT_EQ(read->QuestionsInTest, 4);
    // Four asked out of a test of four means that nothing was drawn.
    EXPECT_FALSE(QuestionsWereDrawn(*read));
}

} // namespace

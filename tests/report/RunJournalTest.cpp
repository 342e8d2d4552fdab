#include "report/RunJournal.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringDecoder>
#include <QSysInfo>

#include "report/ReportTemplate.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

using testsupport::readBytes;
using testsupport::readCp1251;
using testsupport::writeBytes;

namespace {

const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));

// A run as the qualitative window records it for the journal: broken off, as the run would end now.
TRunRecord runRecord(const QString& learner, float points, std::vector<TQuestionOutcome> questions,
                     std::vector<int32_t> notRightAtOnce)
{
    TRunRecord record;
    record.TestName = QString::fromUtf8("Химия");
    record.TestFile = QString::fromUtf8("/home/учитель/Тесты/Химия.doc");
    record.LearnerName = learner;
    record.GroupNumber = "202";
    record.ScoreText = QString::number(points, 'f', 2).replace(u'.', Russian.DecimalSeparator());
    record.Score = QString::number(points, 'f', 2).toDouble();
    record.Started = QDateTime(QDate(2026, 3, 2), QTime(9, 15, 0));
    record.Ended = record.Started.addSecs(432);
    record.TimeSpentText = Russian.FormatElapsed(record.Started, record.Ended);
    record.TimeSpentSeconds = 432;
    record.Host = QSysInfo::machineHostName();
    record.End = TRunEnd::BrokenOff;
    record.Questions = std::move(questions);
    record.NotRightAtOnce = std::move(notRightAtOnce);
    return record;
}

TRunRecord withQualitativeAnswer(TRunRecord record)
{
    record.QualitativeShown = true;
    record.QualitativeQuestion = QString::fromUtf8("Что значит x < y & z?");
    record.Answer = QString::fromUtf8("Первая строка\r\nвторая «в ёлочках» и \"в кавычках\"");
    return record;
}

void expectSameRecord(const TRunRecord& read, const TRunRecord& written)
{
    EXPECT_EQ(read.TestName, written.TestName);
    EXPECT_EQ(read.TestFile, written.TestFile);
    EXPECT_EQ(read.LearnerName, written.LearnerName);
    EXPECT_EQ(read.GroupNumber, written.GroupNumber);
    EXPECT_DOUBLE_EQ(read.Score, written.Score);
    EXPECT_EQ(read.ScoreText, written.ScoreText);
    EXPECT_EQ(read.TimeSpentText, written.TimeSpentText);
    EXPECT_EQ(read.TimeSpentSeconds, written.TimeSpentSeconds);
    EXPECT_EQ(read.Started, written.Started);
    EXPECT_EQ(read.Ended, written.Ended);
    EXPECT_EQ(read.Host, written.Host);
    EXPECT_EQ(read.End, written.End);
    EXPECT_EQ(read.Questions, written.Questions);
    EXPECT_EQ(read.NotRightAtOnce, written.NotRightAtOnce);
    EXPECT_EQ(read.QualitativeShown, written.QualitativeShown);
    EXPECT_EQ(read.QualitativeQuestion, written.QualitativeQuestion);
    EXPECT_EQ(read.Answer, written.Answer);
}

// A mark of this computer whose process is surely gone: a child that has exited and been reaped, and a
// start moment no process of that id can have had.
TOwnerMark goneMark()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return TOwnerMark{QSysInfo::machineHostName(), child, 1};
}

// A folder of its own for each case, in the test process's directory.
QString freshDirectory(const QString& name)
{
    const QString path = testsupport::temporaryDirectory() + "/" + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

TEST(RunJournal, RoundTripsTheRunAsItStands)
{
    const struct
    {
        const char* name;
        TRunJournalEntry entry;
    } cases[] = {
        {"just signed in",
         {ThisProgramsMark(),
          runRecord(QString::fromUtf8("Петров П.П."), 2.0f,
                    {TQuestionOutcome::NotFinished, TQuestionOutcome::NotFinished}, {1, 2})}},
        {"picks of every outcome",
         {TOwnerMark{"room-12.school", 4194301, 18446744073709551615ull},
          runRecord(QString::fromUtf8("Кузнецова А.Б."), 3.75f,
                    {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry,
                     TQuestionOutcome::RightAfterAnswerShown, TQuestionOutcome::NotFinished},
                    {2, 3, 4})}},
        {"a qualitative answer with line breaks and quotes",
         {ThisProgramsMark(), withQualitativeAnswer(runRecord(
                                  QString::fromUtf8("Орлов О.О."), 4.5f,
                                  {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAtOnce}, {}))}},
        {"a name no file name can hold",
         {ThisProgramsMark(), runRecord(QString::fromUtf8("Лебедев \"Ли\" / Л.Л.: *?<>|\\"), 2.0f,
                                        {TQuestionOutcome::NotFinished}, {1})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const std::optional<TRunJournalEntry> read = RunJournalFromJson(RunJournalToJson(c.entry), &why);
        ASSERT_TRUE(read) << why.toStdString();
        EXPECT_EQ(read->Owner.Host, c.entry.Owner.Host);
        EXPECT_EQ(read->Owner.Pid, c.entry.Owner.Pid);
        EXPECT_EQ(read->Owner.StartTicks, c.entry.Owner.StartTicks);
        expectSameRecord(read->Record, c.entry.Record);
    }
}

TEST(RunJournal, WhatIsNotAReadableJournalIsRefusedWithAReason)
{
    const TRunJournalEntry entry{ThisProgramsMark(), runRecord(QString::fromUtf8("Петров П.П."), 2.0f,
                                                               {TQuestionOutcome::NotFinished}, {1})};
    const QByteArray json = RunJournalToJson(entry);
    const QJsonObject valid = QJsonDocument::fromJson(json).object();
    const auto changed = [&](const char* key, const QJsonValue& value) {
        QJsonObject object = valid;
        if (value.isUndefined())
            object.remove(QLatin1String(key));
        else
            object.insert(QLatin1String(key), value);
        return QJsonDocument(object).toJson();
    };
    const struct
    {
        const char* name;
        QByteArray json;
    } cases[] = {
        {"cut short", json.left(json.size() / 2)},
        {"a run record, not a journal", RunRecordToJson(entry.Record)},
        {"a newer version", changed("version", 2)},
        {"no owner", changed("owner", QJsonValue::Undefined)},
        {"an owner without a process",
         changed("owner", QJsonObject{{"host", "room-12"}, {"start_ticks", "7"}})},
        {"a damaged record", changed("record", QJsonObject{{"format", "testirovanie-run"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        EXPECT_FALSE(RunJournalFromJson(c.json, &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// The journals a start finds: of a program of this computer that was killed, of this very program, of a
// program of another computer that shares the home, and one damaged. Only the killed program's run is
// reported, as its program would have reported it.
TEST(RunJournal, OnlyTheRunsOfProgramsThatAreGoneAreRecovered)
{
    const QString journals = freshDirectory("journals");
    const QString reports = freshDirectory(QString::fromUtf8("Отчеты"));
    const QString fallback = freshDirectory("private");
    const QString learner = QString::fromUtf8("Морозов М.М.");
    const TRunJournalEntry gone{
        goneMark(), withQualitativeAnswer(
                        runRecord(learner, 3.5f,
                                  {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry,
                                   TQuestionOutcome::RightAfterAnswerShown, TQuestionOutcome::RightAtOnce},
                                  {2, 3}))};
    TRunJournalEntry running{ThisProgramsMark(), gone.Record};
    running.Record.LearnerName = QString::fromUtf8("Идущий И.И.");
    TRunJournalEntry otherComputer{gone.Owner, gone.Record};
    otherComputer.Owner.Host = QSysInfo::machineHostName() + "-of-the-next-room";
    otherComputer.Record.LearnerName = QString::fromUtf8("Соседов С.С.");
    const QByteArray damaged = RunJournalToJson(gone).left(60);
    const QDir folder(journals);
    writeBytes(folder.filePath("journal-gone.json"), RunJournalToJson(gone));
    writeBytes(folder.filePath("journal-running.json"), RunJournalToJson(running));
    writeBytes(folder.filePath("journal-other-computer.json"), RunJournalToJson(otherComputer));
    writeBytes(folder.filePath("journal-damaged.json"), damaged);

    const std::vector<TRecoveredRun> recovered =
        RecoverAbandonedRuns(journals, reports, fallback, reportTemplateLines(), Russian);

    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].LearnerName, learner);
    const QString report = QDir(reports).filePath(QString::fromUtf8("Отчет_Морозов М.М.htm"));
    EXPECT_EQ(recovered[0].Delivered.Written.ReportPath, report);
    EXPECT_TRUE(recovered[0].Delivered.FallbackReason.isEmpty());
    EXPECT_EQ(QDir(reports).entryList(QDir::Files, QDir::Name),
              (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                           QString::fromUtf8("Отчет_Морозов М.М.htm"),
                           QString::fromUtf8("Отчет_Морозов М.М.json")}));
    EXPECT_EQ(QDir(fallback).entryList(QDir::Files), QStringList{});

    const QString page = readCp1251(report);
    for (const QString& piece :
         {QString::fromUtf8("Тест «Химия»</p>"), QString::fromUtf8("инициалы: Морозов М.М.</p>"),
          QString::fromUtf8("группы: 202</p>"), QString::fromUtf8("баллов: 3,50</p>"),
          QString::fromUtf8("время: 0:07:12</p>"), QString::fromUtf8("первого раза: 2, 3 </p>"),
          QString::fromUtf8("Качественный вопрос: Что значит x &lt; y &amp; z?"),
          QString::fromUtf8("Ответ: Первая строка\r\nвторая «в ёлочках» и \"в кавычках\""),
          " " + Russian.FormatShortDate(gone.Record.Ended.date()) + "</span>"})
        EXPECT_TRUE(page.contains(piece)) << piece.toStdString() << "\n" << page.toStdString();
    QString why;
    const std::optional<TRunRecord> record = RunRecordFromJson(
        readBytes(QDir(reports).filePath(QString::fromUtf8("Отчет_Морозов М.М.json"))), &why);
    ASSERT_TRUE(record) << why.toStdString();
    EXPECT_EQ(record->End, TRunEnd::BrokenOff);
    EXPECT_EQ(record->ScoreText, "3,50");
    EXPECT_EQ(record->TimeSpentText, "0:07:12");
    EXPECT_EQ(record->NotRightAtOnce, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(record->Answer, gone.Record.Answer);
    EXPECT_EQ(record->ReportFile, QString::fromUtf8("Отчет_Морозов М.М.htm"));

    EXPECT_EQ(
        folder.entryList(QDir::Files, QDir::Name),
        (QStringList{"journal-damaged.json.damaged", "journal-other-computer.json", "journal-running.json"}));
    EXPECT_EQ(readBytes(folder.filePath("journal-running.json")), RunJournalToJson(running));
    EXPECT_EQ(readBytes(folder.filePath("journal-other-computer.json")), RunJournalToJson(otherComputer));
    EXPECT_EQ(readBytes(folder.filePath("journal-damaged.json.damaged")), damaged);

    // The next start finds nothing more to recover.
    EXPECT_TRUE(RecoverAbandonedRuns(journals, reports, fallback, reportTemplateLines(), Russian).empty());
}

TEST(RunJournal, AJournalWhoseReportCannotBeWrittenAnywhereStaysForTheNextStart)
{
    const QString journals = freshDirectory("journals-kept");
    // Below a regular file no folder can be made, even by root.
    const QString plain = testsupport::temporaryDirectory() + QString::fromUtf8("/не папка");
    writeBytes(plain, {});
    const TRunJournalEntry gone{
        goneMark(), runRecord(QString::fromUtf8("Зайцев З.З."), 2.0f, {TQuestionOutcome::NotFinished}, {1})};
    const QString path = QDir(journals).filePath("journal-gone.json");
    writeBytes(path, RunJournalToJson(gone));

    EXPECT_TRUE(RecoverAbandonedRuns(journals, plain + QString::fromUtf8("/Отчеты"), plain + "/private",
                                     reportTemplateLines(), Russian)
                    .empty());
    EXPECT_EQ(readBytes(path), RunJournalToJson(gone));

    const QString reports = freshDirectory(QString::fromUtf8("Отчеты позже"));
    ASSERT_EQ(RecoverAbandonedRuns(journals, reports, reports, reportTemplateLines(), Russian).size(), 1u);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

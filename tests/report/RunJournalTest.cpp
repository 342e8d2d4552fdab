// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/RunJournal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QStringDecoder>
#include <QSysInfo>

#include "report/Outbox.h"
#include "report/ReportFile.h"
#include "report/ReportTemplate.h"
#include "report/RunStatus.h"
#include "system/AtomicFile.h"
#include "system/ProcessStart.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

using testsupport::readBytes;
using testsupport::readCp1251;
using testsupport::writeBytes;

namespace {

// These tests write run journals, read them back and let a later start recover them into reports,
// checking the folders by file name and bytes. Helpers build a sample run and the mark of a
// process that has gone; a test then writes a journal file, calls RecoverAbandonedRuns and looks
// at the runs returned, the reports folder and what is left of the journals. Whether a run is
// recovered turns on its owner's mark, so journals marked as this program's stand for a run under
// way. Some tests start this same binary again as child processes, pass folders through
// environment variables and read results from the child's standard output.
const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));

// A run as the qualitative window records it for the journal: broken off, as the run would end now.
TRunRecord runRecord(const QString& learner, float points, std::vector<TQuestionOutcome> questions,
                     std::vector<int32_t> notRightAtOnce)
{
    // RunId, QuestionNumbers and NotShown stay at their defaults here; a test that depends on them
    // sets them on the returned record.
    TRunRecord record;
    record.TestName = QString::fromUtf8("Химия");
    record.TestFile = QString::fromUtf8("/home/учитель/Тесты/Химия.doc");
    record.LearnerName = learner;
    record.GroupNumber = "202";
    // The text carries two decimals and the Russian separator, so 3.5 points become "3,50", which
    // the recovered page and record are later checked for.
    record.ScoreText = QString::number(points, 'f', 2).replace(u'.', Russian.DecimalSeparator());
    record.Score = QString::number(points, 'f', 2).toDouble();
    record.Started = QDateTime(QDate(2026, 3, 2), QTime(9, 15, 0));
    // 432 seconds are 7 minutes 12 seconds, so the time spent reads "0:07:12". TimeSpentSeconds
    // below repeats the number and has to change together with it.
    record.Ended = record.Started.addSecs(432);
    record.TimeSpentText = Russian.FormatElapsed(record.Started, record.Ended);
    record.TimeSpentSeconds = 432;
    record.Host = QSysInfo::machineHostName();
    // A run whose program was killed is reported with this end. Tests about a finished run
    // overwrite it with Completed, which lets them tell which record a report was made from.
    record.End = TRunEnd::BrokenOff;
    record.Questions = std::move(questions);
    record.NotRightAtOnce = std::move(notRightAtOnce);
    return record;
}

// The record is taken by value, so the caller's own copy keeps its fields without the question.
TRunRecord withQualitativeAnswer(TRunRecord record)
{
    record.QualitativeShown = true;
    // The "<" and "&" are here for the page: the recovery test looks for them as "&lt;" and
    // "&amp;", while the journal has to give them back unchanged.
    record.QualitativeQuestion = QString::fromUtf8("Что значит x < y & z?");
    // The CR LF pair and both kinds of quotes must survive the journal's JSON as they are, and the
    // recovered page is searched for the same line break.
    record.Answer = QString::fromUtf8("Первая строка\r\nвторая «в ёлочках» и \"в кавычках\"");
    return record;
}

// Fields are compared one by one with EXPECT, so a failing run names each field that differs
// instead of stopping at the first. The run id, drawn question numbers, question beginnings and
// questions not shown are not compared here; a new field is covered only once it gets a line of
// its own.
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
    // A real process id is used up here, so the mark has the id of a process that did exist. The
    // child leaves by _exit, which skips the exit handlers and stdio buffers it inherited from the
    // test process; a plain exit could print buffered output twice.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Until it is waited for, an exited child stays in the process table as a zombie and its id
    // still counts as existing.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The system may hand the id to a new process after the reaping, and the start moment of 1
    // keeps such a process from matching. Host and boot are the true ones, so nothing but the
    // process itself marks the owner as gone.
    return TOwnerMark{QSysInfo::machineHostName(), child, 1, ThisBoot()};
}

// A folder of its own for each case, in the test process's directory.
QString freshDirectory(const QString& name)
{
    // Leftovers are removed first because the tests compare whole folder listings. Two tests that
    // pass the same name would empty each other's folder, so names have to differ between tests.
    const QString path = testsupport::temporaryDirectory() + "/" + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// The entry goes to JSON and back with no file in between, so a failure here lies in the
// conversion and not in the writing or recovery of journals.
TEST(RunJournal, RoundTripsTheRunAsItStands)
{
    const struct
    {
        const char* name;
        // The second case's start ticks are 2^64 - 1, the largest unsigned 64-bit value. A JSON
        // number read as a double is exact only up to 2^53, so this case fails if the ticks are
        // ever passed through one.
        TRunJournalEntry entry;
    } cases[] = {
        {"just signed in",
         {ThisProgramsMark(),
          runRecord(QString::fromUtf8("Петров П.П."), 2.0f,
                    {TQuestionOutcome::NotFinished, TQuestionOutcome::NotFinished}, {1, 2})}},
        {"picks of every outcome",
         {TOwnerMark{"room-12.school", 4194301, 18446744073709551615ull,
                     "0123456789abcdef0123456789abcdef_4026532310"},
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
        // ASSERT ends the test here when nothing was read, since the lines below dereference the
        // optional; the reason is printed with it.
        ASSERT_TRUE(read) << why.toStdString();
        EXPECT_EQ(read->Owner.Host, c.entry.Owner.Host);
        EXPECT_EQ(read->Owner.Pid, c.entry.Owner.Pid);
        EXPECT_EQ(read->Owner.StartTicks, c.entry.Owner.StartTicks);
        EXPECT_EQ(read->Owner.Boot, c.entry.Owner.Boot);
        expectSameRecord(read->Record, c.entry.Record);
    }
}

// Questions 2, 5 and 7 of eight drawn, with these outcomes and those not right at once.
TRunRecord drawnRunRecord(std::vector<TQuestionOutcome> questions, std::vector<int32_t> notRightAtOnce)
{
    // The outcomes are matched to the drawn numbers by position: the first belongs to question 2,
    // the second to 5, the third to 7. Callers therefore pass three outcomes, while notRightAtOnce
    // holds numbers of the test and not positions.
    TRunRecord record =
        runRecord(QString::fromUtf8("Петров П.П."), 3.0f, std::move(questions), std::move(notRightAtOnce));
    record.QuestionNumbers = {2, 5, 7};
    record.QuestionsInTest = 8;
    return record;
}

// The record as a journal written with it gives it back.
std::optional<TRunRecord> throughAJournal(const TRunRecord& record)
{
    // A failed reading is recorded with EXPECT and returned as nullopt, because ASSERT cannot be
    // used in a function that returns a value. Callers assert on the result before they use it.
    QString why;
    const std::optional<TRunJournalEntry> read =
        RunJournalFromJson(RunJournalToJson(TRunJournalEntry{ThisProgramsMark(), record}), &why);
    EXPECT_TRUE(read) << why.toStdString();
    return read ? std::optional<TRunRecord>(read->Record) : std::nullopt;
}

// A run killed after it drew questions 2, 5 and 7 of eight: its journal keeps the draw, and the report
// written from it lists the test's numbers as the run's own report would have.
TEST(RunJournal, KeepsTheQuestionsDrawnAndTheirNumbers)
{
    // By position, question 2 was right at once, 5 after a retry and 7 was not finished, which is
    // why 5 and 7 are listed as not right at once.
    TRunRecord record = drawnRunRecord(
        {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry, TQuestionOutcome::NotFinished},
        {5, 7});
    record.QuestionBeginnings = {QString::fromUtf8("Второй"), QString::fromUtf8("Пятый"),
                                 QString::fromUtf8("Седьмой")};
    const std::optional<TRunRecord> read = throughAJournal(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->QuestionNumbers, (std::vector<int32_t>{2, 5, 7}));
    EXPECT_EQ(read->QuestionBeginnings, record.QuestionBeginnings);
    EXPECT_EQ(read->QuestionsInTest, 8);

    const TReportValues values = ReportValuesOf(*read, Russian);
    // One state stands for each drawn question, not for each of the eight in the test. An answer
    // that became right after a retry gives the same state here as an unfinished one.
    EXPECT_EQ(values.AttemptStates,
              (std::vector<uint8_t>{asRightAtFirstAttempt, asNotWrongYet, asNotWrongYet}));
    EXPECT_EQ(values.QuestionNumbers, (std::vector<int32_t>{2, 5, 7}));
    // The second and third states are not right at first attempt, and the text must name them by
    // their numbers in the test, "5, 7", and not by their places in the draw, "2, 3".
    EXPECT_EQ(QuestionNumbersText(values.AttemptStates, values.QuestionNumbers),
              QString::fromUtf8("5, 7 (номера вопросов в тесте)"));
}

// A run killed while question 5 was on screen, before it showed question 7: the report written from its
// journal says the run was broken off, and lists question 7 apart, as the run's own report would have.
TEST(RunJournal, TheReportOfAKilledRunListsTheQuestionsItNeverShowedApart)
{
    TRunRecord record = drawnRunRecord(
        {TQuestionOutcome::RightAtOnce, TQuestionOutcome::NotFinished, TQuestionOutcome::NotFinished},
        {5, 7});
    // Question 7 stays among those not right at once as well, so the report has to take it out of
    // that list itself.
    record.NotShown = {7};
    const std::optional<TRunRecord> read = throughAJournal(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->NotShown, std::vector<int32_t>{7});

    const TReportValues values = ReportValuesOf(*read, Russian);
    EXPECT_EQ(values.End, TRunEnd::BrokenOff);
    EXPECT_EQ(values.NotShown, std::vector<int32_t>{7});
    const QString report = FillReport(reportTemplateLines(), values);
    EXPECT_TRUE(report.contains(QString::fromUtf8("Тестирование прервано")));
    // The bracket directly after the 5 pins the end of the list: with question 7 still in it the
    // text would run "5, 7 (" and this piece would not be found.
    EXPECT_TRUE(report.contains(QString::fromUtf8("первого раза: 5 (номера вопросов в тесте) </p>")));
    EXPECT_TRUE(report.contains(
        QString::fromUtf8("Вопросы, не показанные слушателю: 7 (номера вопросов в тесте)</p>")));
}

TEST(RunJournal, WhatIsNotAReadableJournalIsRefusedWithAReason)
{
    const TRunJournalEntry entry{ThisProgramsMark(), runRecord(QString::fromUtf8("Петров П.П."), 2.0f,
                                                               {TQuestionOutcome::NotFinished}, {1})};
    const QByteArray json = RunJournalToJson(entry);
    const QJsonObject valid = QJsonDocument::fromJson(json).object();
    // Works on a copy of the valid journal with one key replaced, or removed when the value is
    // Undefined. The rest of the journal stays readable, so a refusal can come only from that key.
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
        // The result is an optional, so this checks that no entry came back. The reason has to be
        // filled in as well, since it is what a caller can show or log.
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
    // The mark of the test process itself makes this journal belong to a live program. The
    // learner's name differs so that a wrongly recovered run would show up under its own name.
    TRunJournalEntry running{ThisProgramsMark(), gone.Record};
    running.Record.LearnerName = QString::fromUtf8("Идущий И.И.");
    // The owner keeps the dead process id of the first journal and differs in the host alone. It
    // must be left alone for that reason: a process id says nothing about a process on another
    // computer.
    TRunJournalEntry otherComputer{gone.Owner, gone.Record};
    otherComputer.Owner.Host = QSysInfo::machineHostName() + "-of-the-next-room";
    otherComputer.Record.LearnerName = QString::fromUtf8("Соседов С.С.");
    // The first 60 bytes are not complete JSON, so neither the owner nor the run can be read from
    // them.
    const QByteArray damaged = RunJournalToJson(gone).left(60);
    const QDir folder(journals);
    writeBytes(folder.filePath("journal-gone.json"), RunJournalToJson(gone));
    writeBytes(folder.filePath("journal-running.json"), RunJournalToJson(running));
    writeBytes(folder.filePath("journal-other-computer.json"), RunJournalToJson(otherComputer));
    writeBytes(folder.filePath("journal-damaged.json"), damaged);

    const std::vector<TRecoveredRun> recovered =
        RecoverAbandonedRuns(journals, reports, fallback, reportTemplateLines(), Russian);

    // ASSERT guards the indexing of recovered[0] below.
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].LearnerName, learner);
    // The learner's name ends in a dot, and the file name has a single dot before "htm": "Морозов
    // М.М." gives "Отчет_Морозов М.М.htm".
    const QString report = QDir(reports).filePath(QString::fromUtf8("Отчет_Морозов М.М.htm"));
    EXPECT_EQ(recovered[0].Delivered.Written.ReportPath, report);
    EXPECT_FALSE(recovered[0].Delivered.FallbackReason.has_value());
    // One recovered run leaves its page, its record and three summary files. Names of the other
    // learners would appear here if their journals had been reported.
    EXPECT_EQ(QDir(reports).entryList(QDir::Files, QDir::Name),
              (QStringList{QString::fromUtf8("Итоги.csv"), QString::fromUtf8("Итоги.htm"),
                           QString::fromUtf8("Итоги_вопросы.csv"), QString::fromUtf8("Отчет_Морозов М.М.htm"),
                           QString::fromUtf8("Отчет_Морозов М.М.json")}));
    EXPECT_EQ(QDir(fallback).entryList(QDir::Files), QStringList{});

    const QString page = readCp1251(report);
    // The pieces follow from the journal's record: 3.5 points as "3,50", 432 seconds as "0:07:12",
    // the questions 2 and 3, and the question text escaped for HTML. The date is that of the run's
    // end, not of the day on which the recovery runs.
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
    // The journal's record named no report file; the name is filled in when the report is written.
    EXPECT_EQ(record->ReportFile, QString::fromUtf8("Отчет_Морозов М.М.htm"));

    // The reported journal is gone, and the damaged one is set aside under an added ".damaged"
    // with its bytes kept. The other two keep their names, so their owners still find them.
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

    // Both the reports folder and the fallback lie below the regular file, so neither delivery can
    // succeed and no run is returned as recovered.
    EXPECT_TRUE(RecoverAbandonedRuns(journals, plain + QString::fromUtf8("/Отчеты"), plain + "/private",
                                     reportTemplateLines(), Russian)
                    .empty());
    // The journal must stand under its first name with the same bytes, or the next start could not
    // pick it up. The second recovery below, given a folder that can be written, shows that it
    // does.
    EXPECT_EQ(readBytes(path), RunJournalToJson(gone));

    const QString reports = freshDirectory(QString::fromUtf8("Отчеты позже"));
    ASSERT_EQ(RecoverAbandonedRuns(journals, reports, reports, reportTemplateLines(), Russian).size(), 1u);
    EXPECT_FALSE(QFile::exists(path));
}

// Hidden files are listed too, so temporary files with a leading dot count as leftovers. Sorting
// by name lets tests compare the result with a fixed list.
QStringList filesIn(const QString& directory)
{
    return QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The records of one run among the files of `directory`.
int recordsOfRun(const QString& directory, const QString& runId)
{
    // The records are counted rather than searched for, because the tests need to see that a run
    // was not recorded twice.
    int count = 0;
    for (const QString& name : QDir(directory).entryList({"*.json"}, QDir::Files)) {
        const std::optional<TRunRecord> record =
            RunRecordFromJson(readBytes(QDir(directory).filePath(name)), nullptr);
        // Files that cannot be read as a run record are passed over; the match goes by run id, so
        // another run of the same learner is not counted.
        if (record && record->RunId == runId)
            ++count;
    }
    return count;
}

// One program runs two learners: the first run's report reaches no folder, the second one's does. The
// first run keeps a journal of its own, saying how it ended, and goes with the second run's delivery.
TEST(RunJournal, EveryRunHasAJournalOfItsOwnAndAnUndeliveredOneWaitsInIt)
{
    const QString journals = freshDirectory("journals-per-run");
    const QString reports = freshDirectory(u("Отчеты двух учеников"));
    TRunJournal journal(journals);
    TRunRecord first = runRecord(u("Первый П.П."), 4.0f, {TQuestionOutcome::RightAtOnce}, {});
    first.RunId = NewRunId();
    // BeginRun comes before Write for each run and gives it a journal file of its own. The second
    // BeginRun below must leave the first run's file in place.
    journal.BeginRun(first.RunId);
    journal.Write(first);
    first.End = TRunEnd::Completed;
    // Both journals are written by this live process, so the owner's mark alone would keep the
    // first from being recovered. Keeping it as undelivered is what releases it, and End is set to
    // Completed beforehand so that the journal says how the run ended.
    ASSERT_TRUE(journal.KeepUndelivered(first));
    TRunRecord second = runRecord(u("Второй В.В."), 2.0f, {TQuestionOutcome::NotFinished}, {1});
    second.RunId = NewRunId();
    journal.BeginRun(second.RunId);
    journal.Write(second);
    ASSERT_EQ(filesIn(journals).size(), 2u) << filesIn(journals).join(", ").toStdString();

    // The second run, still under way, is left alone; the first is reported as it ended.
    const std::vector<TRecoveredRun> recovered =
        RecoverAbandonedRuns(journals, reports, reports, reportTemplateLines(), Russian);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].LearnerName, first.LearnerName);
    const std::optional<TRunRecord> record =
        RunRecordFromJson(readBytes(recovered[0].Delivered.Written.RecordPath), nullptr);
    ASSERT_TRUE(record);
    // A journal of a killed program would give BrokenOff; here the end kept with the undelivered
    // run has to win.
    EXPECT_EQ(record->End, TRunEnd::Completed);
    EXPECT_EQ(record->RunId, first.RunId);
    // Path() now names the second run's journal, which is still under way and must be the one file
    // left.
    EXPECT_EQ(filesIn(journals), QStringList{QFileInfo(journal.Path()).fileName()});
    EXPECT_TRUE(RecoverAbandonedRuns(journals, reports, reports, reportTemplateLines(), Russian).empty());
}

// What the reports folder already holds of a gone program's run when the next start finds its journal.
struct HeldOfTheRun
{
    // Also the last part of the test's name and of its two folders, so it has to be unique among
    // the cases.
    const char* Name;
    bool Record;
    bool Report;
    // How many runs the recovery is expected to return: 0 when record and report both stand there
    // already, otherwise 1.
    size_t Recovered;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const HeldOfTheRun& held, std::ostream* out)
{
    *out << held.Name;
}

class RunAlreadyInTheFolder : public testing::TestWithParam<HeldOfTheRun>
{
};

// Reported now or before, the run's status, which its killed program left in "Идет", goes with its
// journal; the status of another run stays.
TEST_P(RunAlreadyInTheFolder, IsReportedOnceInAllAndItsStatusGoes)
{
    const HeldOfTheRun held = GetParam();
    const QString journals = freshDirectory(QString("journals-") + held.Name);
    const QString reports = freshDirectory(QString("reports-") + held.Name);
    TRunJournalEntry gone{goneMark(), runRecord(u("Дважды Д.Д."), 3.0f, {TQuestionOutcome::RightAtOnce}, {})};
    gone.Record.RunId = NewRunId();
    writeBytes(QDir(journals).filePath("journal-gone.json"), RunJournalToJson(gone));
    // The copy that goes into the reports folder names its report file; the journal, written
    // above, does not. Both carry the same run id, by which the recovery can tell that they are
    // one run.
    TRunRecord written = gone.Record;
    written.ReportFile = u("Отчет_Дважды Д.Д.htm");
    if (held.Record)
        writeBytes(QDir(reports).filePath(u("Отчет_Дважды Д.Д.json")), RunRecordToJson(written));
    // The content is not a real page. With a record beside it that is enough for the run to count
    // as reported, as the case with both files expects 0 recovered.
    if (held.Report)
        writeBytes(QDir(reports).filePath(u("Отчет_Дважды Д.Д.htm")), "report");
    const QString status = RunStatusPath(reports, gone.Record.RunId);
    // As an older program named it.
    const QString olderStatus =
        QDir(RunStatusFolder(reports)).filePath(OlderRunStatusFileName(gone.Owner, gone.Record.RunId));
    // A status under a fresh run id, which has no journal here and so must outlive the recovery.
    const QString otherRun = RunStatusPath(reports, NewRunId());
    ASSERT_TRUE(QDir().mkpath(RunStatusFolder(reports)));
    // The three status files hold the same empty object, so the recovery can tell them apart only
    // by their names.
    writeBytes(status, "{}");
    writeBytes(olderStatus, "{}");
    writeBytes(otherRun, "{}");

    EXPECT_EQ(RecoverAbandonedRuns(journals, reports, reports, reportTemplateLines(), Russian).size(),
              held.Recovered);
    EXPECT_EQ(filesIn(journals), QStringList{});
    // Holds for the three cases alike: the record is written when missing and not doubled when it
    // is there. The report below must likewise stand under its plain name without a second copy.
    EXPECT_EQ(recordsOfRun(reports, gone.Record.RunId), 1);
    const QStringList reportsOfTheLearner = QDir(reports).entryList({u("Отчет_*.htm")}, QDir::Files);
    EXPECT_EQ(reportsOfTheLearner, QStringList{u("Отчет_Дважды Д.Д.htm")});
    EXPECT_EQ(QDir(RunStatusFolder(reports)).entryList(QDir::Files),
              QStringList{QFileInfo(otherRun).fileName()});
}

// A record alone counts as 1 because its report still has to be made. The case names become part
// of the test names, where GoogleTest allows letters, digits and underscores, hence no spaces.
INSTANTIATE_TEST_SUITE_P(Cases, RunAlreadyInTheFolder,
                         testing::Values(HeldOfTheRun{"nothing", false, false, 1},
                                         HeldOfTheRun{"record_and_report", true, true, 0},
                                         HeldOfTheRun{"record_alone", true, false, 1}),
                         [](const testing::TestParamInfo<HeldOfTheRun>& info) { return info.param.Name; });

// The next start finds a killed program's journal while the share is down (its bare mount-point stands in
// its place): the report goes to the outbox, and the status the killed program left on the share stays
// there unseen; once the share is back, the outbox's delivery places the run and its status goes.
TEST(RunJournal, ARunRecoveredIntoTheOutboxHasItsStatusRemovedAtTheOutboxsDelivery)
{
    const QString journals = freshDirectory("journals-share-down");
    const QString reports = freshDirectory("reports-share-down");
    const QString outbox = freshDirectory("outbox-share-down");
    // The folder has to be remembered before it is swapped below; only then can the folder that
    // later stands at the same path be recognised as a different one.
    RememberReportsFolder(reports);
    TRunJournalEntry gone{goneMark(),
                          runRecord(u("Пропавший П.П."), 3.0f, {TQuestionOutcome::RightAtOnce}, {})};
    gone.Record.RunId = NewRunId();
    writeBytes(QDir(journals).filePath("journal-gone.json"), RunJournalToJson(gone));
    ASSERT_TRUE(QDir().mkpath(RunStatusFolder(reports)));
    const QString status = RunStatusPath(reports, gone.Record.RunId);
    writeBytes(status, "{}");
    // Renaming stands in for the unmounting: the real folder moves aside with the status in it,
    // and an empty folder is made at the old path.
    const QString share = reports + "-mounted";
    ASSERT_TRUE(QDir().rename(reports, share));
    ASSERT_TRUE(QDir().mkpath(reports));

    const std::vector<TRecoveredRun> recovered =
        RecoverAbandonedRuns(journals, reports, outbox, reportTemplateLines(), Russian);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_TRUE(recovered[0].Delivered.FallbackReason.has_value());
    // The outbox now holds the run, so the journal is no longer needed and would cause a second
    // report if it stayed.
    EXPECT_EQ(filesIn(journals), QStringList{});
    ASSERT_TRUE(QDir(reports).removeRecursively());
    ASSERT_TRUE(QDir().rename(share, reports));
    EXPECT_TRUE(QFileInfo::exists(status)) << "the recovery could not reach it";

    // The journal is gone by now, so the outbox's own files must be enough to find the status that
    // belongs to the run.
    EXPECT_EQ(DeliverOutbox(outbox, reports).Delivered, 1);
    EXPECT_EQ(recordsOfRun(reports, gone.Record.RunId), 1);
    EXPECT_FALSE(QFileInfo::exists(status));
}

// A journal that a program is reporting carries that program's mark in its name: a live one's is left to
// it, a gone one's is taken over.
TEST(RunJournal, AClaimedJournalIsLeftToItsLiveClaimerAndTakenFromAGoneOne)
{
    const QString journals = freshDirectory("journals-claimed");
    const QString reports = freshDirectory("reports-claimed");
    // Both entries have owners that are gone, so by their content either could be recovered. The
    // difference lies in the claimer's mark in the file name.
    TRunJournalEntry live{goneMark(), runRecord(u("Живой Ж.Ж."), 3.0f, {TQuestionOutcome::RightAtOnce}, {})};
    TRunJournalEntry dead{goneMark(),
                          runRecord(u("Брошенный Б.Б."), 3.0f, {TQuestionOutcome::RightAtOnce}, {})};
    const QString liveName = "journal-a.json.recovering-" + OwnerMarkInFileName(ThisProgramsMark());
    writeBytes(QDir(journals).filePath(liveName), RunJournalToJson(live));
    writeBytes(QDir(journals).filePath("journal-b.json.recovering-" + OwnerMarkInFileName(goneMark())),
               RunJournalToJson(dead));

    const std::vector<TRecoveredRun> recovered =
        RecoverAbandonedRuns(journals, reports, reports, reportTemplateLines(), Russian);
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].LearnerName, dead.Record.LearnerName);
    // The live claimer's file keeps its claimed name, and nothing remains of the one taken over.
    EXPECT_EQ(filesIn(journals), QStringList{liveName});
}

// These variables carry the folders and the signal path from a parent test to its children; a
// disabled test skips itself when its variable is empty.
const char* const SharedJournals = "TESTIROVANIE_TEST_JOURNALS";
const char* const SharedReports = "TESTIROVANIE_TEST_REPORTS";
const char* const StartSignal = "TESTIROVANIE_TEST_GO";

// One of the programs the next test starts at once: it waits for the signal file, recovers, and says how
// many runs it reported.
TEST(RunJournal, DISABLED_RecoverAsOneOfProgramsStartedAtOnce)
{
    // Without this, a run with --gtest_also_run_disabled_tests would wait below for a signal file
    // that nobody creates.
    if (qEnvironmentVariableIsEmpty(SharedJournals))
        GTEST_SKIP() << "started only by OfProgramsStartedAtOnceExactlyOneReportsEachRun";
    // The short pause lets the waiting programs begin almost together once the file appears, which
    // is what makes them compete for the same journals.
    while (!QFile::exists(qEnvironmentVariable(StartSignal)))
        QThread::usleep(200);
    const std::vector<TRecoveredRun> recovered =
        RecoverAbandonedRuns(qEnvironmentVariable(SharedJournals), qEnvironmentVariable(SharedReports),
                             qEnvironmentVariable(SharedReports), reportTemplateLines(), Russian);
    // The parent looks for a line that begins with "recovered ", as GoogleTest writes its own
    // lines to the same output.
    std::printf("recovered %zu\n", recovered.size());
    std::fflush(stdout);
}

// A run whose record stands in the folder without its whole report (a writer killed between the two, or an
// older program's empty claim on sshfs) is not "reported already": the next start completes the report
// beside that record, which says how the run ended, and the run stands once.
TEST(RunJournal, ARecordWithoutItsWholeReportIsCompletedInPlace)
{
    const struct
    {
        const char* Name;
        // Spoils what WriteReportAndRecord has placed. It may change the record too, which the
        // test writes back afterwards.
        std::function<void(const QString& report, TRunRecord& record)> Damage;
    } cases[] = {
        {"no report", [](const QString& report, TRunRecord&) { QFile::remove(report); }},
        {"an empty report of an older program, whose record says no size",
         [](const QString& report, TRunRecord& record) {
             // A size of 0 has to be read as "not stated": compared as a plain number it would
             // match the emptied file, and the report would pass for whole.
             record.ReportBytes = 0;
             QFile(report).resize(0);
         }},
        {"a report cut short", [](const QString& report, TRunRecord&) { QFile(report).resize(100); }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString journals = freshDirectory(QString("journals-cut-short-%1").arg(++number));
        const QString reports = freshDirectory(QString("reports-cut-short-%1").arg(number));
        TRunRecord ended = runRecord(u("Оборванный О.О."), 4.0f, {TQuestionOutcome::RightAtOnce}, {});
        ended.End = TRunEnd::Completed;
        ended.RunId = NewRunId();
        // The text has 3013 characters, so the cut to 100 bytes really shortens it. It does not
        // contain the learner's name, which is used below to recognise a newly made report.
        const TWrittenReport placed = WriteReportAndRecord(
            reports, ended.LearnerName, u("<html>") + QString(3000, u'я') + "</html>", ended);
        std::optional<TRunRecord> record = RunRecordFromJson(readBytes(placed.RecordPath), nullptr);
        ASSERT_TRUE(record);
        c.Damage(placed.ReportPath, *record);
        writeBytes(placed.RecordPath, RunRecordToJson(*record));
        // Checks the starting point: the run is found by its record, yet its report is not whole.
        // Otherwise the recovery below would have nothing to complete.
        ASSERT_FALSE(FindRecordedRun(reports, ended.LearnerName, ended.RunId)->ReportWhole);

        // The journal gets one question more than the placed record, 2 against 1, so the two can
        // be told apart after the recovery.
        TRunRecord journal = ended;
        journal.Questions.push_back(TQuestionOutcome::NotFinished);
        writeBytes(QDir(journals).filePath("journal-killed.json"),
                   RunJournalToJson(TRunJournalEntry{goneMark(), journal, false}));
        ASSERT_EQ(RecoverAbandonedRuns(journals, reports, reports, reportTemplateLines(), Russian).size(),
                  1u);

        EXPECT_EQ(recordsOfRun(reports, ended.RunId), 1);
        const std::optional<TRecordedRun> run = FindRecordedRun(reports, ended.LearnerName, ended.RunId);
        ASSERT_TRUE(run);
        EXPECT_TRUE(run->ReportWhole);
        EXPECT_EQ(run->ReportPath, placed.ReportPath);
        EXPECT_EQ(run->Record.End, TRunEnd::Completed) << "the record in the folder says how the run ended";
        // One question means that the record in the folder was kept; the journal's would have
        // given two.
        EXPECT_EQ(run->Record.Questions.size(), 1u);
        // The report first placed did not hold the name, so finding it shows that the page was
        // made anew from the record.
        EXPECT_TRUE(readCp1251(run->ReportPath).contains(u("Оборванный О.О.")));
        EXPECT_EQ(filesIn(journals), QStringList{});
    }
}

// Runs this same test binary with a filter that picks one disabled test. The parent object owns
// the process: when it goes out of scope, also after a failed ASSERT, QProcess's destructor kills
// a child that is still running.
QProcess* startChild(const QString& filter, const QProcessEnvironment& environment, QObject* parent)
{
    auto* child = new QProcess(parent);
    child->setProcessEnvironment(environment);
    // Errors of the child go straight to the test's own error output, while standard output stays
    // separate for the caller to read.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QFileInfo("/proc/self/exe").symLinkTarget(),
                 {"--gtest_also_run_disabled_tests", "--gtest_filter=" + filter});
    return child;
}

// A double click on the icon starts two programs at once in one home, and a room's script may start more.
TEST(RunJournal, OfProgramsStartedAtOnceExactlyOneReportsEachRun)
{
    const QString journals = freshDirectory("journals-at-once");
    const QString reports = freshDirectory("reports-at-once");
    const QString go = testsupport::temporaryDirectory() + "/go-at-once";
    // A signal file left from an earlier run would let the children go before the others have
    // started.
    QFile::remove(go);
    constexpr int Runs = 5;
    for (int run = 0; run < Runs; ++run) {
        TRunJournalEntry gone{goneMark(),
                              runRecord(u("Ученик %1").arg(run), 3.0f, {TQuestionOutcome::RightAtOnce}, {})};
        gone.Record.RunId = NewRunId();
        writeBytes(QDir(journals).filePath(QString("journal-gone-%1.json").arg(run)), RunJournalToJson(gone));
    }
    // The variables go into the children's environment and not into this process's own, so the
    // disabled tests still skip themselves here.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(SharedJournals, journals);
    environment.insert(SharedReports, reports);
    environment.insert(StartSignal, go);
    QObject parent;
    std::vector<QProcess*> programs;
    // Six programs for five runs, so at least one of them finds less than a run for itself.
    for (int program = 0; program < 6; ++program)
        programs.push_back(
            startChild("RunJournal.DISABLED_RecoverAsOneOfProgramsStartedAtOnce", environment, &parent));
    // A started child may not have reached its waiting loop yet. It then finds the signal there
    // already and goes on, so the test does not hang, though that child joins a little later.
    for (QProcess* program : programs)
        ASSERT_TRUE(program->waitForStarted());
    writeBytes(go, {});
    int reported = 0;
    for (QProcess* program : programs) {
        ASSERT_TRUE(program->waitForFinished(60000));
        const QList<QByteArray> words = program->readAllStandardOutput().split('\n');
        // "recovered " is 10 characters long, so mid(10) leaves the number: "recovered 2" adds 2.
        for (const QByteArray& line : words)
            if (line.startsWith("recovered "))
                reported += line.mid(10).toInt();
    }
    // A run reported by two programs would make the sum larger than 5, and a lost one smaller. The
    // file counts below check the same in the folder, where each learner has a different name.
    EXPECT_EQ(reported, Runs);
    EXPECT_EQ(filesIn(journals), QStringList{});
    EXPECT_EQ(QDir(reports).entryList({u("Отчет_*.htm")}, QDir::Files).size(), static_cast<qsizetype>(Runs));
    EXPECT_EQ(QDir(reports).entryList({u("Отчет_*.json")}, QDir::Files).size(), static_cast<qsizetype>(Runs));
}

// The parent chooses the run id, so it can write a journal for the same run after the kill.
const char* const KilledRunId = "TESTIROVANIE_TEST_RUN_ID";

// The writer the next test kills: it places the first of a report's two files, says so, and waits.
TEST(RunJournal, DISABLED_WriterKilledBetweenTheTwoFilesOfAReport)
{
    if (qEnvironmentVariableIsEmpty(SharedReports))
        GTEST_SKIP() << "started only by AReportWhoseWriterWasKilledIsReportedOnceWithItsRecord";
    TFileCalls calls = SystemFileCalls();
    int placed = 0;
    // Called once for each file put in place. The first call finds placed at 0, does the rename
    // and makes it 1; the second reports and sleeps before its rename, so the second file remains
    // under its temporary name.
    calls.RenameNoReplace = [&placed](const char* from, const char* to) {
        if (placed == 1) {
            std::printf("placed one\n");
            // Output to a pipe is held in a buffer, and a killed process does not flush it;
            // without this the parent would not see the line.
            std::fflush(stdout);
            // Far longer than the parent's 20-second waits, so the kill comes during the sleep.
            QThread::sleep(300);
        }
        ++placed;
        // The original call is fetched afresh, because the member in calls is this very lambda and
        // calling it would recurse.
        return SystemFileCalls().RenameNoReplace(from, to);
    };
    TRunRecord record = runRecord(u("Оборванный О.О."), 3.0f, {TQuestionOutcome::RightAtOnce}, {});
    record.RunId = qEnvironmentVariable(KilledRunId);
    WriteReportAndRecord(qEnvironmentVariable(SharedReports), record.LearnerName, "report", record, calls);
    // Reached only if the write returned, which means that the kill did not come; the test must
    // not pass then.
    ADD_FAILURE() << "nobody killed the writer";
}

// A program killed while it places a report leaves no report without its record, and the next start
// reports the run once, with one record, and clears the killed writer's temporary file.
TEST(RunJournal, AReportWhoseWriterWasKilledIsReportedOnceWithItsRecord)
{
    const QString journals = freshDirectory("journals-killed-writer");
    const QString reports = freshDirectory("reports-killed-writer");
    const QString runId = NewRunId();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(SharedReports, reports);
    environment.insert(KilledRunId, runId);
    QObject parent;
    QProcess* writer =
        startChild("RunJournal.DISABLED_WriterKilledBetweenTheTwoFilesOfAReport", environment, &parent);
    ASSERT_TRUE(writer->waitForStarted());
    // Taken while the writer runs: its start ticks can be read only from a live process, and
    // QProcess gives no id once it has finished. After the kill this is the mark of a gone owner.
    const TOwnerMark writerMark{QSysInfo::machineHostName(), writer->processId(),
                                ProcessStartTicks(static_cast<pid_t>(writer->processId())).value_or(0),
                                ThisBoot()};
    QByteArray said;
    // The line may arrive in pieces, so the output is gathered until it is complete. The loop also
    // ends when the writer exits or stays silent for 20 seconds, and the check below then fails
    // with what was said.
    while (!said.contains("placed one") && writer->state() != QProcess::NotRunning)
        if (writer->waitForReadyRead(20000))
            said += writer->readAllStandardOutput();
        else
            break;
    ASSERT_TRUE(said.contains("placed one")) << said.toStdString();
    // On Unix this sends SIGKILL, so no cleanup runs in the writer and its temporary file stays
    // behind.
    writer->kill();
    // Waiting also reaps the child. A zombie would still hold its process id, and the recovery
    // could take the writer for a live program.
    ASSERT_TRUE(writer->waitForFinished(20000));

    // Whatever the kill left, no report stands without its record.
    for (const QString& name : QDir(reports).entryList({u("Отчет_*.htm")}, QDir::Files))
        EXPECT_TRUE(QFile::exists(QDir(reports).filePath(RecordFileNameOf(name)))) << name.toStdString();
    // Makes sure that a temporary file was left, so its absence from the last listing shows that
    // the recovery removed it.
    EXPECT_FALSE(QDir(reports).entryList({".testirovanie-*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());

    TRunJournalEntry entry{writerMark,
                           runRecord(u("Оборванный О.О."), 3.0f, {TQuestionOutcome::RightAtOnce}, {})};
    // The journal and the record that the writer may have placed have to share this id, or the
    // recovery would treat them as two runs.
    entry.Record.RunId = runId;
    writeBytes(QDir(journals).filePath("journal-killed.json"), RunJournalToJson(entry));
    ASSERT_EQ(RecoverAbandonedRuns(journals, reports, reports, reportTemplateLines(), Russian).size(), 1u);
    EXPECT_EQ(recordsOfRun(reports, runId), 1);
    // filesIn lists hidden files as well, so this exact list also rules out the writer's temporary
    // file and a second copy of the report or record.
    EXPECT_EQ(filesIn(reports), (QStringList{u("Итоги.csv"), u("Итоги.htm"), u("Итоги_вопросы.csv"),
                                             u("Отчет_Оборванный О.О.htm"), u("Отчет_Оборванный О.О.json")}));
}

} // namespace

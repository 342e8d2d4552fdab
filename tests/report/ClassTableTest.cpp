// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextDocument>

#include "report/ClassTable.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SpreadsheetImport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

using testsupport::parseCsv;

namespace {

// Checks the class table from records to files: the HTML page, the CSV of runs, the CSV of
// questions and the summary text. Some tests build the records in memory and look at the text
// produced, others write record files into a folder, call RebuildClassTable and read back what it
// left there. Both ways start from run(), which makes a plain record that each test then alters.
// The later tests cover what a shared folder brings: repeated records, pipes, listings that are
// out of date, two rebuilds at once, and the worker that rebuilds on a thread of its own.
const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));
// Used where the decimal separator must follow the settings: 4.63 where the Russian table has
// 4,63.
const TRegionalSettings American(QLocale(QLocale::English, QLocale::UnitedStates));

// The record has no run id, no digest and no outcomes of single questions unless a test sets them.
// So records from here are not merged as one run, and are grouped into tests by their file.
TRunRecord run(const QString& test, const QString& learner, double score, int minute,
               TRunEnd end = TRunEnd::Completed)
{
    TRunRecord record;
    record.TestName = test;
    record.TestFile = "/tests/" + test + ".doc";
    record.LearnerName = learner;
    record.GroupNumber = "101";
    record.Score = score;
    // The text has a comma whatever settings the table is made with. The tests that expect "4.63"
    // therefore show that the table formats the number itself and does not copy this text.
    record.ScoreText = QString::number(score, 'f', 2).replace('.', ',');
    record.TimeSpentText = "0:10:00";
    record.Started = QDateTime(QDate(2026, 12, 22), QTime(9, minute), Qt::OffsetFromUTC, 3 * 3600);
    record.Ended = record.Started.addSecs(600);
    record.Host = "room";
    record.End = end;
    record.NotRightAtOnce = {2};
    record.ReportFile = QString::fromUtf8("Отчет_") + learner + ".htm";
    return record;
}

void writeInto(const QString& folder, const QString& name, const QByteArray& content)
{
    QFile file(folder + "/" + name);
    // A failed ASSERT returns from this helper only. The file is closed, and its content written
    // out, when the object goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ClassTable, PageHasOneTablePerTestNewestFirstWithEveryValueEscaped)
{
    TRecordsOfFolder records;
    // The records stand out of order in time, at minutes 1, 30 and 10 for the one test, so the
    // page has to sort them itself.
    records.Records = {run("Физика", "Старший", 3.5, 1), run("Химия", "<script>alert(1)</script>", 4.0, 2),
                       run("Физика", "Новый & Ко", 5.0, 30, TRunEnd::TimeUp),
                       run("Физика", "Средний", 2.0, 10)};
    // The second name contains markup: names of skipped files reach the page too and need the same
    // escaping as learners' names.
    records.Skipped = {{"Отчет_z.json", "ссылка, а не файл"}, {"Отчет_<b>.json", "не обычный файл"}};
    const QString page = ClassTablePage(records, Russian);
    EXPECT_FALSE(page.contains("<script")) << page.toStdString();
    EXPECT_TRUE(page.contains("&lt;script&gt;"));
    EXPECT_TRUE(page.contains("Новый &amp; Ко"));
    EXPECT_TRUE(page.contains("Не удалось прочитать записей: 2. Пропущены файлы:"));
    EXPECT_TRUE(page.contains("<li>Отчет_z.json — ссылка, а не файл</li>"));
    EXPECT_TRUE(page.contains("<li>Отчет_&lt;b&gt;.json — не обычный файл</li>"));
    // The mean of the completed runs only: the run its time limit ended is counted apart.
    EXPECT_TRUE(page.contains("Прохождений: 3, средняя оценка завершённых: 2,75, прервано: 1"));
    EXPECT_TRUE(page.contains("прервано: время истекло"));
    const qsizetype newest = page.indexOf("Новый"), middle = page.indexOf("Средний"),
                    oldest = page.indexOf("Старший");
    EXPECT_LT(newest, middle);
    EXPECT_LT(middle, oldest);
    EXPECT_TRUE(page.contains(
        "href=\"%D0%9E%D1%82%D1%87%D0%B5%D1%82_%D0%A1%D1%82%D0%B0%D1%80%D1%88%D0%B8%D0%B9.htm\""))
        << "the link names the report beside the table";

    // What the program's own view shows of it.
    QTextDocument shown;
    // Qt's own reader of HTML must give the typed text back exactly once decoded. Escaping it
    // twice would leave "&lt;" to be seen here.
    shown.setHtml(page);
    EXPECT_TRUE(shown.toPlainText().contains("<script>alert(1)</script>"));
    EXPECT_TRUE(shown.toPlainText().contains("3,50"));
}

TEST(ClassTable, CsvReadsBackAsTheValuesWithTheRegionalDecimalSeparator)
{
    TRecordsOfFolder records;
    // The test name contains the separator and the learner's name contains quotes, the two things
    // that break a CSV field when it is not quoted properly.
    TRunRecord awkward = run("Физика; 8 класс", "Иванов \"Ваня\"", 4.63, 5);
    awkward.QualitativeShown = true;
    awkward.QualitativeQuestion = "Почему?";
    awkward.Answer = "Первая строка\r\nвторая; с \"кавычками\"";
    awkward.FocusLosses = 3;
    awkward.FocusLostSeconds = 72;
    records.Records = {awkward, run("Физика; 8 класс", "Петров", 2.0, 1, TRunEnd::BrokenOff)};
    const QByteArray csv = ClassTableCsv(records, Russian);
    // The file begins with the three bytes of the UTF-8 byte order mark, and mid(3) drops them
    // before parsing. Otherwise they could end up in the first header.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.mid(3)));
    ASSERT_EQ(rows.size(), 3);
    const QStringList& header = rows[0];
    for (const QStringList& row : rows)
        ASSERT_EQ(row.size(), header.size());
    // Columns are looked up by their header, so most checks hold if a column is moved. The order
    // itself is checked once, by header.mid(13).
    const auto column = [&](const char* name) { return header.indexOf(QString::fromUtf8(name)); };
    EXPECT_EQ(rows[1][column("Фамилия и инициалы")], "Иванов \"Ваня\"");
    EXPECT_EQ(rows[1][column("Тест")], "Физика; 8 класс");
    EXPECT_EQ(rows[1][column("Баллы")], "4,63");
    // The line break inside the answer becomes one space, so each run stays on a line of its own,
    // while semicolon and quotes survive.
    EXPECT_EQ(rows[1][column("Ответ")], "Первая строка вторая; с \"кавычками\"");
    EXPECT_EQ(rows[1][column("Добавка преподавателя")], "");
    EXPECT_EQ(rows[1][column("Имя файла теста")], "Физика; 8 класс.doc");
    EXPECT_EQ(header.mid(13), (QStringList{"Добавка преподавателя", "Имя файла теста",
                                           "Переключался на другие окна", "Итого", "Оценка"}))
        << "new columns come last, so that the earlier ones keep their places";
    // 72 seconds are written as 0:01:12.
    EXPECT_EQ(rows[1][column("Переключался на другие окна")], "3 раза, всего 0:01:12");
    EXPECT_EQ(rows[2][column("Переключался на другие окна")], "") << "a window never left says nothing";
    EXPECT_EQ(rows[1][column("Не с первого раза")], "2");
    EXPECT_EQ(rows[1][column("Дата и время")], "22.12.2026 09:05");
    EXPECT_EQ(rows[2][column("Баллы")], "2,00");
    EXPECT_EQ(rows[2][column("Итог")], "прервано");
    EXPECT_EQ(parseCsv(QString::fromUtf8(ClassTableCsv(records, American).mid(3)))[1][column("Баллы")],
              "4.63");
}

// Opened in the office's spreadsheet with its import dialog's defaults, which split at Tab, Comma and
// Semicolon alike: every value stays in its own column, under its header, on its own row.
TEST(ClassTable, CsvOpensInTheSpreadsheetWithEveryValueUnderItsHeader)
{
    TRecordsOfFolder records;
    TRunRecord questioned = run("Физика, 8 класс", "Иванов, \"Ваня\"", 4.63, 5);
    questioned.NotRightAtOnce = {2, 3};
    questioned.QualitativeShown = true;
    // The carriage returns at both ends must vanish and not turn into spaces around the question.
    questioned.QualitativeQuestion = "\rПочему небо голубое?\r";
    questioned.Answer = "Рассеяние,\r\nсвета;\tпо Рэлею";
    records.Records = {questioned, run("Физика, 8 класс", "Петров", 3.5, 1, TRunEnd::BrokenOff)};
    const QString path = testsupport::temporaryDirectory() + "/Итоги.csv";
    testsupport::writeBytes(path, ClassTableCsv(records, Russian));

    const QList<QStringList> rows = testsupport::importCsvAsTheSpreadsheetDoes(path);
    ASSERT_EQ(rows.size(), 3);
    const QStringList& header = rows[0];
    // value() gives an empty string when the header is not found, so a missing column shows as a
    // failed comparison and not as a crash.
    const auto cell = [&](int row, const char* name) { return rows[row].value(header.indexOf(name)); };
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), header.size()) << row.join(" | ").toStdString();
    EXPECT_EQ(cell(1, "Тест"), "Физика, 8 класс");
    EXPECT_EQ(cell(1, "Фамилия и инициалы"), "Иванов, \"Ваня\"");
    EXPECT_DOUBLE_EQ(cell(1, "Баллы").replace(',', '.').toDouble(), 4.63);
    EXPECT_EQ(cell(1, "Не с первого раза"), "2, 3");
    EXPECT_EQ(cell(1, "Теоретический вопрос"), "Почему небо голубое?");
    // The page the cells are read from shows a tab as a space.
    EXPECT_EQ(cell(1, "Ответ"), "Рассеяние, света; по Рэлею");
    EXPECT_EQ(cell(1, "Отчет"), "Отчет_Иванов, \"Ваня\".htm");
    EXPECT_EQ(cell(2, "Фамилия и инициалы"), "Петров");
    EXPECT_DOUBLE_EQ(cell(2, "Баллы").replace(',', '.').toDouble(), 3.5);
    EXPECT_EQ(cell(2, "Итог"), "прервано");
}

// Names a learner may type to plant a formula in the teacher's sheet, and what the sheet must show.
const struct
{
    const char* what;
    QString typed;
    // Text that begins with =, +, - or @ gets an apostrophe in front. A leading tab or carriage
    // return is dropped before that is decided, so "\t=1+1" becomes "'=1+1" as well. A sign
    // further inside does no harm and the text stays as it is.
    QString shown;
} FormulaNames[] = {
    {"a sum", "=1+1", "'=1+1"},
    {"a link", "=HYPERLINK(\"http://example.org\";\"оценки\")",
     "'=HYPERLINK(\"http://example.org\";\"оценки\")"},
    {"a plus", "+1+1", "'+1+1"},
    {"a minus", "-1+1", "'-1+1"},
    {"an at", "@SUM(1;2)", "'@SUM(1;2)"},
    {"behind a tab", "\t=1+1", "'=1+1"},
    {"behind a carriage return", "\r=1+1", "'=1+1"},
    {"a name", "Иванов", "Иванов"},
    {"a sign inside", "Иванов=1+1", "Иванов=1+1"},
};

TEST(ClassTable, CsvWritesWhatASpreadsheetWouldTakeForAFormulaAsText)
{
    TRecordsOfFolder records;
    // The typed text is given as the test's name as well as the learner's, so the rows also carry
    // it in a second column.
    for (const auto& c : FormulaNames)
        records.Records.push_back(run(c.typed, c.typed, 4.0, 1));
    TRunRecord controls =
        run("Физика", QString("Ива") + QChar(0x07) + "нов" + QChar(0x1B) + QChar(0x202E), 4.0, 2);
    records.Records.push_back(controls);
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(ClassTableCsv(records, Russian).mid(3)));
    const qsizetype learner = rows[0].indexOf("Фамилия и инициалы");
    QStringList shown;
    for (qsizetype i = 1; i < rows.size(); ++i)
        shown << rows[i][learner];
    for (const auto& c : FormulaNames) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(shown.contains(c.shown)) << shown.join(" | ").toStdString();
    }
    EXPECT_TRUE(shown.contains("Иванов")) << "no control character reaches the file";

    // The program's own negative figures stay numbers: a discrimination below 0 in the questions' table.
    TRecordsOfFolder weakDidBetter;
    for (int i = 0; i < 4; ++i) {
        // The scores are 2, 3, 4 and 5, and the two weakest runs were right at once while the two
        // strongest were not. That is the worst discrimination there is, -1, and its minus must
        // not get the apostrophe that typed text gets.
        TRunRecord record = run("Физика", QString::number(i), 2.0 + i, i);
        record.Questions = {i < 2 ? TQuestionOutcome::RightAtOnce : TQuestionOutcome::RightAfterRetry};
        weakDidBetter.Records.push_back(record);
    }
    const QList<QStringList> items = parseCsv(QString::fromUtf8(ItemTableCsv(weakDidBetter, Russian).mid(3)));
    EXPECT_EQ(items[1][items[0].indexOf("Различение сильных и слабых")], "-1,00");
}

// The same in the office's own spreadsheet, which evaluates a field beginning with "=" whether quoted or not:
// every name shows as text, none as the result of a formula.
TEST(ClassTable, CsvOpensInTheSpreadsheetWithFormulasLeftAsText)
{
    TRecordsOfFolder records;
    for (const auto& c : FormulaNames)
        records.Records.push_back(run("Физика", c.typed, 4.0, 1));
    const QString path = testsupport::temporaryDirectory() + "/formulas.csv";
    testsupport::writeBytes(path, ClassTableCsv(records, Russian));

    const QList<QStringList> rows = testsupport::importCsvAsTheSpreadsheetDoes(path);
    // One row for each name and one for the header: a name that broke its quoting would change the
    // count.
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(std::size(FormulaNames)) + 1);
    const qsizetype learner = rows[0].indexOf("Фамилия и инициалы");
    QStringList shown;
    for (qsizetype i = 1; i < rows.size(); ++i)
        shown << rows[i].value(learner);
    for (const auto& c : FormulaNames) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(shown.contains(c.shown)) << shown.join(" | ").toStdString();
    }
    // The result of 1+1 and the caption of the link are what the sheet would show if a field had
    // been taken as a formula.
    EXPECT_FALSE(shown.contains("2")) << "=1+1 was evaluated";
    EXPECT_FALSE(shown.contains("оценки")) << "the link was made";
}

TEST(ClassTable, RebuildReadsEveryRecordOfTheFolderAndCountsWhatItCannotRead)
{
    const QString folder = testsupport::temporaryDirectory() + "/reports";
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto write = [&](const QString& name, const QByteArray& content) {
        writeInto(folder, name, content);
    };
    // The folder holds one completed and one broken-off run, a file that is not JSON, one that is
    // JSON but no record, and a report. The report is not a candidate for a record, so two files
    // are skipped and not three.
    write("Отчет_А.json", RunRecordToJson(run("Физика", "А", 4.0, 1)));
    write("Отчет_Б.json", RunRecordToJson(run("Физика", "Б", 3.0, 2, TRunEnd::BrokenOff)));
    write("Отчет_В.json", "{ not json");
    write("package.json", R"({"name": "something else"})");
    write("Отчет_А.htm", "<html></html>");

    const TClassTableSummary summary = RebuildClassTable(folder, Russian);
    EXPECT_EQ(summary.Records, 2);
    ASSERT_EQ(summary.Skipped.size(), 2u);
    ASSERT_EQ(summary.Tests.size(), 1u);
    EXPECT_EQ(summary.Tests[0].Runs, 2);
    EXPECT_EQ(summary.Tests[0].Completed, 1);
    EXPECT_DOUBLE_EQ(summary.Tests[0].MeanScore, 4.0) << "the broken-off 3,00 is not in the mean";
    EXPECT_EQ(summary.Tests[0].BrokenOff, 1);
    EXPECT_TRUE(QFile::exists(folder + "/Итоги.htm"));
    EXPECT_TRUE(QFile::exists(folder + "/Итоги.csv"));
    // The whole text is compared, so it also fixes the order of the skipped files, with
    // "package.json" before the Cyrillic name.
    EXPECT_EQ(ClassTableSummaryText(summary, Russian),
              "Физика (/tests/Физика.doc): прохождений 2, средняя оценка завершённых 4,00, прервано 1\n"
              "Всего записей: 2, не прочитано: 2\n"
              "Пропущены файлы:\n"
              "  package.json — повреждена или не запись о тестировании\n"
              "  Отчет_В.json — повреждена или не запись о тестировании\n");
    // The search includes hidden files, since a name beginning with a dot would not be listed
    // otherwise.
    EXPECT_TRUE(QDir(folder).entryList({".testirovanie-*"}, QDir::Files | QDir::Hidden).isEmpty())
        << "no temporary file is left";

    // A folder without records still gets a table that says so.
    const QString empty = testsupport::temporaryDirectory() + "/empty";
    ASSERT_TRUE(QDir().mkpath(empty));
    RebuildClassTable(empty, Russian);
    QFile page(empty + "/Итоги.htm");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(page.readAll()).contains("Записей о тестировании пока нет."));
}

// An older program's outbox placed a run again after a kill: two records of one run id are one run, while
// records of older versions, without a run id, each stay a run of their own.
TEST(ClassTable, ARunPlacedTwiceIsCountedOnce)
{
    const QString folder = testsupport::temporaryDirectory() + "/placed-twice";
    ASSERT_TRUE(QDir().mkpath(folder));
    TRunRecord twice = run("Физика", "А", 4.0, 1);
    // The two files of А share this id and count as one run. The two of Б are alike as well but
    // have no id, so nothing proves them to be one run and both count: 1 + 2 = 3.
    twice.RunId = "run-a";
    writeInto(folder, "Отчет_А.json", RunRecordToJson(twice));
    writeInto(folder, "Отчет_А (2).json", RunRecordToJson(twice));
    writeInto(folder, "Отчет_Б.json", RunRecordToJson(run("Физика", "Б", 3.0, 2)));
    writeInto(folder, "Отчет_Б (2).json", RunRecordToJson(run("Физика", "Б", 3.0, 2)));

    const TClassTableSummary summary = RebuildClassTable(folder, Russian);
    EXPECT_EQ(summary.Records, 3);
    // The second copy is left out of the count without being reported as a file that could not be
    // read.
    EXPECT_TRUE(summary.Skipped.empty());
    ASSERT_EQ(summary.Tests.size(), 1u);
    EXPECT_EQ(summary.Tests[0].Runs, 3);
    // The name is searched for with its quotes, which finds the field holding exactly А and not
    // the file names that contain the letter.
    EXPECT_EQ(testsupport::readUtf8(folder + "/Итоги.csv").count("\"А\""), 1);
}

// A learner's program rebuilds the table after its report: links to a pipe under a record's name and under
// the table's own, which the rebuild reads for the rows it keeps, never hold it up.
TEST(ClassTable, RebuildNeverWaitsOnAPipeUnderARecordsOrTheTablesName)
{
    const QString folder = testsupport::temporaryDirectory() + "/pipes";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The pipe lies outside the folder, so the rebuild meets it only through the two links.
    // Opening a pipe to read waits until somebody opens it to write, and here nobody does.
    const QString pipe = testsupport::temporaryDirectory() + "/pipes-pipe";
    testsupport::makePipe(pipe);
    writeInto(folder, "Отчет_А.json", RunRecordToJson(run("Физика", "А", 4.0, 1)));
    for (const char* name : {"Отчет_z.json", "Итоги.csv"})
        ASSERT_EQ(::symlink(QFile::encodeName(pipe).constData(),
                            QFile::encodeName(folder + "/" + QString::fromUtf8(name)).constData()),
                  0);
    TClassTableSummary summary;
    // The rebuild gets ten seconds. The last argument serves to let go of a reader stuck on the
    // pipe, so a failure ends the test and does not hang it.
    EXPECT_TRUE(testsupport::finishesWithin(
        10000, [&] { summary = RebuildClassTable(folder, Russian); },
        [&] { testsupport::releasePipeReaders(pipe); }))
        << "the rebuild waited on the pipe";
    EXPECT_EQ(summary.Records, 1);
    ASSERT_EQ(summary.Skipped.size(), 1u);
    // The link under the table's own name is not counted as skipped: it is no record, and the
    // rebuild puts a real file in its place.
    EXPECT_EQ(summary.Skipped[0].Name, "Отчет_z.json");
    EXPECT_EQ(summary.Skipped[0].Reason, "ссылка, а не файл");
    EXPECT_FALSE(QFileInfo(folder + "/Итоги.csv").isSymLink()) << "the table replaced the link";
}

// A folder where a program of the version before pools left records of the whole test, and the newer one
// left records of questions drawn: the table of the test's questions counts each by its number in the test.
TEST(ClassTable, AFolderOfOldAndNewRecordsGetsTheTableOfItsQuestions)
{
    const QString folder = testsupport::temporaryDirectory() + "/mixed";
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto write = [&](const QString& name, const QByteArray& content) {
        writeInto(folder, name, content);
    };
    constexpr TQuestionOutcome R = TQuestionOutcome::RightAtOnce;
    constexpr TQuestionOutcome T = TQuestionOutcome::RightAfterRetry;
    // As the older version wrote it: outcomes of questions 1 to 3, and no numbers.
    TRunRecord old = run("Физика", "Старый", 3.0, 1);
    old.Questions = {T, R, R};
    old.NotRightAtOnce = {1};
    // The record goes through JSON so that the missing numbers can be checked in the form an older
    // version leaves: an empty list is not written at all.
    QJsonObject oldObject = QJsonDocument::fromJson(RunRecordToJson(old)).object();
    ASSERT_FALSE(oldObject.contains("question_numbers"));
    write("Отчет_Старый.json", QJsonDocument(oldObject).toJson());
    // Drawn: questions 1 and 4 of 4, then 1 and 3.
    TRunRecord drawn = run("Физика", "Новый", 5.0, 2);
    drawn.Questions = {R, R};
    // Outcomes go with the numbers by index, so the second outcome belongs to question 4 of the
    // test. Counting by index would put it under question 2.
    drawn.QuestionNumbers = {1, 4};
    drawn.QuestionBeginnings = {QString::fromUtf8("Сколько будет 2+2?"), QString::fromUtf8("Что тяжелее?")};
    drawn.QuestionsInTest = 4;
    drawn.NotRightAtOnce = {};
    write("Отчет_Новый.json", RunRecordToJson(drawn));
    // A copy of the drawn record with other questions and both of them wrong at first. Its report
    // file must be named anew, as the copy still carries the first learner's.
    TRunRecord other = drawn;
    other.LearnerName = "Другой";
    other.Score = 4.0;
    other.Questions = {T, T};
    other.QuestionNumbers = {1, 3};
    other.QuestionBeginnings = {QString::fromUtf8("Сколько будет 2+2?"), QString::fromUtf8("Где юг?")};
    other.ReportFile = QString::fromUtf8("Отчет_Другой.htm");
    write("Отчет_Другой.json", RunRecordToJson(other));

    const TClassTableSummary summary = RebuildClassTable(folder, Russian);
    ASSERT_EQ(summary.Tests.size(), 1u);
    const TItemAnalysis& items = summary.Tests[0].Items;
    ASSERT_EQ(items.Questions.size(), 4u);
    // Question 1 is in all three records and right at once only in the drawn run of 5,00. Question
    // 2 is in the old record alone, question 3 in the old and the third, and question 4 in the
    // drawn one.
    EXPECT_EQ(items.Questions[0].Asked, 3);
    EXPECT_EQ(items.Questions[0].RightAtOnce, 1);
    EXPECT_EQ(items.Questions[0].Beginning, QString::fromUtf8("Сколько будет 2+2?"));
    EXPECT_EQ(items.Questions[1].Asked, 1) << "question 2 only in the old record";
    // The old record holds no beginnings, so a question known only from it has none. Question 1
    // gets its text from the newer records.
    EXPECT_EQ(items.Questions[1].Beginning, QString());
    EXPECT_EQ(items.Questions[2].Asked, 2);
    EXPECT_EQ(items.Questions[3].Asked, 1);

    QFile csvFile(QDir(folder).filePath(ItemTableCsvName));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QByteArray csv = csvFile.readAll();
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(csv.contains("\r\n"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.mid(3)));
    // One header and a row for each of the test's four questions.
    ASSERT_EQ(rows.size(), 5);
    const QStringList& header = rows[0];
    for (const QStringList& row : rows)
        ASSERT_EQ(row.size(), header.size());
    const auto cell = [&](int row, const char* name) {
        return rows[row].value(header.indexOf(QString::fromUtf8(name)));
    };
    EXPECT_EQ(cell(1, "№ в тесте"), "1");
    EXPECT_EQ(cell(1, "Задавался, раз"), "3");
    // One run of three was right at once, 1 / 3 = 0.33, and the other two needed a retry, which is
    // the 2 checked next.
    EXPECT_EQ(cell(1, "Доля сразу верно"), "0,33");
    EXPECT_EQ(cell(1, "Верно после повтора или показа ответа"), "2");
    EXPECT_EQ(cell(1, "Различение сильных и слабых"), "1,00") << "the best run right at once, the worst not";
    EXPECT_EQ(cell(2, "Замечание"), QString()) << "three runs flag nothing";
    EXPECT_EQ(cell(3, "Начало вопроса"), QString::fromUtf8("Где юг?"));
    EXPECT_EQ(cell(3, "Замечание"), QString());
    EXPECT_EQ(cell(4, "Замечание"), QString());
    EXPECT_EQ(cell(1, "Тест"), QString::fromUtf8("Физика"));
    // The position of the column is taken from the Russian table's header, so the columns must
    // stand in the same order under both settings.
    EXPECT_EQ(parseCsv(QString::fromUtf8(ItemTableCsv(ReadRunRecords(folder), American).mid(3)))[1].value(
                  header.indexOf(QString::fromUtf8("Доля сразу верно"))),
              "0.33");

    QFile pageFile(QDir(folder).filePath(ClassTablePageName));
    ASSERT_TRUE(pageFile.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(pageFile.readAll());
    EXPECT_TRUE(page.contains(QString::fromUtf8("<h3>Вопросы</h3>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(
        QString::fromUtf8("Завершённых прохождений: 3. Их меньше 20, поэтому цифры приблизительные.")));
    EXPECT_TRUE(page.contains(QString::fromUtf8("<td>Что тяжелее?</td>")));
}

// Two completed runs of 5,00 and 4,56 and one broken off at 3,80 after its first question: the mean is the
// completed runs' 4,78 (not 4,45 with the broken-off one), the questions the broken-off run never showed
// count nowhere, and two runs flag no question, the figures being shown with the reason. Eight more
// completed runs bring the flags.
TEST(ClassTable, TheMeanIsOfTheCompletedRunsAndFewRunsFlagNoQuestion)
{
    constexpr TQuestionOutcome R = TQuestionOutcome::RightAtOnce;
    constexpr TQuestionOutcome T = TQuestionOutcome::RightAfterRetry;
    constexpr TQuestionOutcome N = TQuestionOutcome::NotFinished;
    // Makes the lists agree with one another: NotRightAtOnce is worked out from the outcomes, so
    // {R, T, R} gives {2}. The loop has to run before the outcomes are moved into the record,
    // which leaves the parameter without its content.
    const auto withQuestions = [](TRunRecord record, std::vector<TQuestionOutcome> outcomes,
                                  std::vector<int32_t> notShown = {}) {
        record.NotRightAtOnce.clear();
        for (size_t i = 0; i < outcomes.size(); ++i)
            if (outcomes[i] != TQuestionOutcome::RightAtOnce)
                record.NotRightAtOnce.push_back(static_cast<int32_t>(i + 1));
        record.Questions = std::move(outcomes);
        record.QuestionNumbers = {1, 2, 3};
        record.QuestionBeginnings = {"Первый", "Второй", "Третий"};
        record.QuestionsInTest = 3;
        record.NotShown = std::move(notShown);
        return record;
    };
    TRecordsOfFolder records;
    records.Records = {withQuestions(run("Физика", "А", 5.0, 1), {R, R, R}),
                       withQuestions(run("Физика", "Б", 4.56, 2), {R, T, R}),
                       withQuestions(run("Физика", "В", 3.8, 3, TRunEnd::BrokenOff), {T, N, N}, {2, 3})};

    const TClassTableSummary few = SummarizeRuns(records);
    ASSERT_EQ(few.Tests.size(), 1u);
    EXPECT_EQ(few.Tests[0].Completed, 2);
    EXPECT_EQ(few.Tests[0].BrokenOff, 1);
    // (5.0 + 4.56) / 2 = 4.78. The comparison allows a small error, since these decimals have no
    // exact binary form.
    EXPECT_NEAR(few.Tests[0].MeanScore, 4.78, 1e-12);
    const std::vector<TItemFigures>& items = few.Tests[0].Items.Questions;
    ASSERT_EQ(items.size(), 3u);
    // The broken-off run counts for the question it did show, so question 1 was asked three times
    // although the mean is of two runs.
    EXPECT_EQ(items[0].Asked, 3);
    EXPECT_EQ(items[1].Asked, 2);
    EXPECT_EQ(items[1].NotFinished, 0) << "the broken-off run never showed question 2";
    EXPECT_EQ(items[2].Asked, 2);
    EXPECT_EQ(items[2].Facility, 1.0);
    EXPECT_TRUE(items[2].Flags.empty()) << "right in both runs, and two runs say little";

    const QString page = ClassTablePage(records, Russian);
    EXPECT_TRUE(page.contains("Прохождений: 3, средняя оценка завершённых: 4,78, прервано: 1."))
        << page.toStdString();
    EXPECT_TRUE(page.contains("<td>1; не показаны: 2, 3</td>")) << "the row says what the report says";
    // The same sentence must appear on the page and in the terminal text, and vanish from both
    // once there are ten completed runs.
    const QString reason = "Замечаний к вопросам нет, пока завершённых прохождений меньше 10";
    EXPECT_TRUE(page.contains(reason));
    const QString terminal = ClassTableSummaryText(few, Russian) + ItemTableText(few, Russian);
    EXPECT_TRUE(terminal.contains("прохождений 3, средняя оценка завершённых 4,78, прервано 1\n"))
        << terminal.toStdString();
    EXPECT_TRUE(terminal.contains(reason));
    EXPECT_FALSE(terminal.contains("замечаниями")) << terminal.toStdString();

    // Eight runs bring the completed ones from 2 to 10, where flags begin. They share a learner
    // and have no run id, and still count as eight runs.
    for (int minute = 10; minute < 18; ++minute)
        records.Records.push_back(withQuestions(run("Физика", "Г", 4.0, minute), {R, T, R}));
    const TClassTableSummary enough = SummarizeRuns(records);
    // Question 3 was right at once in all ten completed runs. It is therefore too easy, and since
    // strong and weak runs do equally well on it, it cannot tell them apart.
    EXPECT_EQ(enough.Tests[0].Items.Questions[2].Flags,
              (std::vector<TItemFlag>{TItemFlag::TooEasy, TItemFlag::DoesNotDiscriminate}));
    const QString flagged = ItemTableText(enough, Russian);
    EXPECT_FALSE(flagged.contains(reason)) << flagged.toStdString();
    EXPECT_TRUE(flagged.contains("Вопросы с замечаниями:\n")) << flagged.toStdString();
    EXPECT_TRUE(flagged.contains("  №3 «Третий»: слишком легкий, не различает сильных и слабых\n"))
        << flagged.toStdString();
    EXPECT_FALSE(ClassTablePage(records, Russian).contains(reason));
}

// The records of a run of one test by each of the learners А to Д, written into `folder`; their names.
QStringList fiveRunsIn(const QString& folder)
{
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // nothing.
    EXPECT_TRUE(QDir().mkpath(folder));
    QStringList written;
    for (const char* learner : {"А", "Б", "В", "Г", "Д"}) {
        const TRunRecord record = run("Физика", QString::fromUtf8(learner), 4.0, 1);
        testsupport::writeBytes(folder + "/" + RecordFileNameOf(record.ReportFile), RunRecordToJson(record));
        // The names are returned in the order written, so a test can leave out the last ones to
        // imitate a listing that is behind.
        written << RecordFileNameOf(record.ReportFile);
    }
    return written;
}

// The learners of the rows of the class table's CSV in `folder`, sorted.
QStringList learnersOfCsvIn(const QString& folder)
{
    const QList<QStringList> rows = parseCsv(testsupport::readUtf8(folder + "/Итоги.csv").mid(1));
    QStringList learners;
    // Skips the header row and takes the fourth field, the learner.
    for (qsizetype i = 1; i < rows.size(); ++i)
        learners << rows[i].value(3);
    learners.sort();
    return learners;
}

// Two computers write one folder; the second lists it through a client cache that has not yet seen the
// first one's latest records.
TEST(ClassTable, AStaleListingNeverDropsARowTheTableOnDiskShows)
{
    const QString folder = testsupport::temporaryDirectory() + "/stale";
    const QStringList written = fiveRunsIn(folder);
    EXPECT_EQ(RebuildClassTable(folder, Russian).Records, 5);
    // The teacher has since removed one run: its row goes with it.
    ASSERT_TRUE(QFile::remove(folder + "/" + written[4]));
    // The listing names А, Б and В. Г is missing from it, though its file and its row in the table
    // exist; Д is missing and its file is gone as well.
    const QStringList stale = written.mid(0, 3);
    const TClassTableSummary summary =
        RebuildClassTable(folder, Russian, [&](const QString&) { return stale; });
    // The rebuild looks up the records of rows already in the table: Г's file is still there and
    // its row stays, Д's is not and its row goes, which makes 3 + 1 = 4.
    EXPECT_EQ(summary.Records, 4);
    EXPECT_EQ(learnersOfCsvIn(folder), QString::fromUtf8("А Б В Г").split(' '));
}

// Two computers rebuild one folder at once; the second lists it through a client cache that has not yet
// seen the first one's latest records, and the first one's table, which has them, lands while the second is
// at its work, after it read the table on disk: the second one's table keeps them all the same.
TEST(ClassTable, ATableThatLandsWhileAStaleRebuildIsAtWorkKeepsItsRows)
{
    const QString folder = testsupport::temporaryDirectory() + "/landing";
    const QStringList written = fiveRunsIn(folder);
    const QStringList stale = written.mid(0, 3);
    // Begins from a table of three rows, so the rows of Г and Д cannot come from a table that was
    // there before the second rebuild.
    EXPECT_EQ(RebuildClassTable(folder, Russian, [&](const QString&) { return stale; }).Records, 3);
    // Counts how often the rebuild asks for the listing. The nested rebuild must run just once and
    // at a moment when the outer one has already read the old table.
    int listings = 0;
    const TClassTableSummary summary = RebuildClassTable(folder, Russian, [&](const QString&) {
        // This rebuild has listed the folder and read the table on disk by its second look.
        if (++listings == 2) {
            EXPECT_EQ(RebuildClassTable(folder, Russian).Records, 5) << "the other computer's rebuild";
        }
        // The listing stays out of date on every call, so the outer rebuild can learn of the two
        // missing runs only from the table that has just landed.
        return stale;
    });
    EXPECT_EQ(summary.Records, 5);
    EXPECT_EQ(learnersOfCsvIn(folder), QString::fromUtf8("А Б В Г Д").split(' '));
    // The page is checked as well as the CSV, since both have to come from the same round of the
    // rebuild.
    const QString page = testsupport::readUtf8(folder + "/Итоги.htm");
    for (const QString& learner : {QString::fromUtf8("Г"), QString::fromUtf8("Д")})
        EXPECT_TRUE(page.contains("<td>" + learner + "</td>")) << learner.toStdString();
    EXPECT_EQ(QDir(folder).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList{})
        << "the tables of the round that gave way were left behind";
}

TEST(ClassTable, OneTablePerTestWhereverItWasOpenedFrom)
{
    TRecordsOfFolder records;
    // The first two have one digest and different paths, and count as one test. The third has the
    // path of the second but another digest, so it is a test of its own. The last two have no
    // digest and go by their paths, and neither joins a record that has one. That gives groups of
    // 2, 1, 1 and 1.
    TRunRecord desktop = run("Физика", "А", 4.0, 1);
    desktop.TestFile = QString::fromUtf8("/home/a/Рабочий стол/klass.doc");
    desktop.TestDigest = "d1";
    TRunRecord share = run("Физика", "Б", 3.0, 2);
    share.TestFile = "/mnt/tests/klass.doc";
    share.TestDigest = "d1";
    TRunRecord edited = run("Физика", "В", 5.0, 3);
    edited.TestFile = "/mnt/tests/klass.doc";
    edited.TestDigest = "d2";
    // Records written before the digest was kept are told apart by their file, as they always were.
    TRunRecord oldOne = run("Физика", "Г", 5.0, 4);
    oldOne.TestFile = "/mnt/tests/klass.doc";
    TRunRecord oldOther = run("Физика", "Д", 5.0, 5);
    oldOther.TestFile = "/srv/klass.doc";
    records.Records = {desktop, share, edited, oldOne, oldOther};
    std::vector<int> runs;
    for (const TClassTableSummary::Test& test : SummarizeRuns(records).Tests)
        runs.push_back(test.Runs);
    // The order of the tests in the summary is not what is checked here, so the sizes are sorted
    // before they are compared.
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(runs, (std::vector<int>{1, 1, 1, 2}));
}

TEST(ClassTable, TheDigestComesBackFromTheRecord)
{
    TRunRecord record = run("Физика", "А", 4.0, 1);
    record.TestDigest = "0123abcd";
    EXPECT_EQ(RunRecordFromJson(RunRecordToJson(record), nullptr)->TestDigest, "0123abcd");
    record.TestDigest.clear();
    // An unknown digest is left out of the JSON and not written as an empty one, which gives the
    // form of a record made before digests were kept.
    EXPECT_FALSE(RunRecordToJson(record).contains("digest"));
}

TEST(ClassTable, TheDigestIsTheContentsNotTheOrderOfTheRun)
{
    TTest test;
    test.BeginWord = 1;
    test.EndWord = 90;
    test.Questions = {TQuestion{2, 5, 0, 0, {{6, 8}, {9, 11}, {12, 14}}, 1, {}},
                      TQuestion{20, 25, 0, 0, {{26, 28}, {29, 31}}, 1, {}}};
    TAdditionalQuestions additional;
    additional.Present = true;
    additional.Items = {{40, 45, 46, 50}};
    const QString digest = TestContentDigest(test, additional);
    // As the records of earlier versions hold it, which the tables take for the same test.
    EXPECT_EQ(digest, "00d5e7e554f9271ba477ebbec370c234");
    TTest shuffled = test;
    std::swap(shuffled.Questions[0], shuffled.Questions[1]);
    // After the swap of the questions, index 1 is the one with three answers. Its second and third
    // answers change places while the first stays, and the digest must not notice, nor the answer
    // marked as given below.
    std::swap(shuffled.Questions[1].Answers[1], shuffled.Questions[1].Answers[2]);
    shuffled.Questions[0].Answered = 1;
    EXPECT_EQ(TestContentDigest(shuffled, additional), digest);
    TTest otherRight = test;
    // This swap moves the first answer, unlike the one above, and the digest has to change: which
    // answer stands first is part of the content.
    std::swap(otherRight.Questions[0].Answers[0], otherRight.Questions[0].Answers[1]);
    EXPECT_NE(TestContentDigest(otherRight, additional), digest);
    // The additional questions belong to the digest too: moving the end of one answer by a single
    // step is enough to make it another test.
    additional.Items[0].AnswerLast = 51;
    EXPECT_NE(TestContentDigest(test, additional), digest);
}

TEST(ClassTable, AFolderThatCannotBeListedGetsNoTable)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lists every folder; the drop box is tried with accounts of its own "
                        "(DropBoxTest)";
    const QString folder = testsupport::temporaryDirectory() + "/dropbox";
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::writeBytes(folder + "/" + RecordFileNameOf(QString::fromUtf8("Отчет_А.htm")),
                            RunRecordToJson(run("Физика", "А", 4.0, 1)));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0733), 0);
    const TClassTableSummary summary = RebuildClassTable(folder, Russian);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_FALSE(summary.FolderListed);
    EXPECT_FALSE(QFile::exists(folder + "/Итоги.csv"));
}

TEST(ClassTableRebuilder, RebuildsOffTheCallersThreadAndDeliversTheOutboxFirst)
{
    const QString folder = testsupport::temporaryDirectory() + "/worker";
    const QString outbox = testsupport::temporaryDirectory() + "/outbox";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(outbox));
    const TRunRecord waiting = run("Физика", "Ждущий", 4.0, 1);
    // The outbox holds a run that has not reached the folder yet. The folder has one of its own,
    // so the final table shows whether both were taken in.
    WriteReportAndRecord(outbox, waiting.LearnerName, "<html>ждет</html>", waiting);
    const TRunRecord arrived = run("Физика", "Новый", 5.0, 2);
    WriteReportAndRecord(folder, arrived.LearnerName, "<html>новый</html>", arrived);
    TClassTableRebuilder worker(Russian);
    worker.Request(folder);
    // The delivery is asked for after the rebuild, yet the table left at the end must include the
    // delivered run, so it has to be built after the delivery.
    worker.RequestDelivery(outbox, folder);
    // The work is done on another thread, so neither folder may be looked at before the worker has
    // finished.
    worker.WaitUntilIdle();
    EXPECT_TRUE(QDir(outbox).entryList(QDir::Files).isEmpty())
        << QDir(outbox).entryList().join(", ").toStdString();
    // The header and two runs, the delivered one and the one that was already there.
    EXPECT_EQ(parseCsv(testsupport::readUtf8(folder + "/Итоги.csv").mid(1)).size(), 3);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The desk's results without a window: folders read, merged and grouped by test, filters, a learner's
// history, the teacher's additions and marks, and what the reading refuses.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "report/ClassTable.h"
#include "results/ResultsExport.h"
#include "results/ResultsModel.h"
#include "results/ResultsReader.h"
#include "tests/support/TestEnvironment.h"
#include "tests/results/ResultRecords.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

using testsupport::place;
using testsupport::run;

// What one reading gave: the merged results and what the handlers were told on the way. The
// results are held by pointer, so their address stays the same when the struct is returned.
struct TRead
{
    std::unique_ptr<TResults> Results;
    QStringList Problems;
    // Stays false when the wait runs out, so a test that depends on the end can check it again.
    bool Finished = false;
    int Batches = 0;
};

// Reads the folders as the desk does, and waits for the end; `afterBatch` is told of each batch taken.
TRead readFolders(const QStringList& folders, const std::function<void(int batches)>& afterBatch = {})
{
    TRead read;
    read.Results = std::make_unique<TResults>(folders);
    TResults& results = *read.Results;
    // The handlers go by position: batches, a folder's additions, one left empty here, problems,
    // and the end. They hold references to `read` and its results, which serve as long as the
    // reader, itself a local of this function.
    TResultsReader reader(folders, {[&](TResultsBatch batch) {
                                        ++read.Batches;
                                        results.Add(std::move(batch));
                                        // Called after the batch is added, so a test that disturbs
                                        // the folder here knows that this batch is already in the
                                        // results.
                                        if (afterBatch)
                                            afterBatch(read.Batches);
                                    },
                                    [&](int folder, TTeacherAdditions additions) {
                                        results.SetAdditions(folder, std::move(additions));
                                    },
                                    {},
                                    [&](QString problem) { read.Problems << problem; },
                                    [&](bool) { read.Finished = true; }});
    reader.Start();
    testsupport::coreApplication();
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. A reading that does not end marks the test as failed, and the caller still
    // gets what was read.
    EXPECT_TRUE(testsupport::waitUntil([&] { return read.Finished; }, "the reading's end"));
    return read;
}

// Keeps the order of `rows`, so comparing the names checks the sorting as well as the choice of
// rows.
QStringList learnersOf(const TResults& results, const std::vector<size_t>& rows)
{
    QStringList names;
    for (size_t row : rows)
        names << results.Record(row).LearnerName;
    return names;
}

// Six files make five rows, because the run placed in both rooms has one run id. Tests are told
// apart by name and digest together: Физика with d1, Физика with d2, and Химия.
TEST(Results, MergesFoldersByTestCountingEachRunOnceAndNamingItsFolder)
{
    QTemporaryDir room1, room2;
    const TRunRecord shared = run("Физика", "Иванов", "101", 5, 1);
    place(room1.path(), shared);
    place(room2.path(), shared); // a copy of the first room's share
    place(room1.path(), run("Физика", "Петров", "101", 4, 2));
    place(room2.path(), run("Физика", "Сидоров", "102", 3, 3));
    place(room2.path(), run("Физика", "Кузнецов", "102", 3, 3, TRunEnd::Completed, "d2")); // another test
    place(room2.path(), run("Химия", "Иванов", "101", 2, 4));

    const TRead read = readFolders({room1.path(), room2.path()});
    const TResults& results = *read.Results;
    EXPECT_TRUE(read.Problems.isEmpty()) << read.Problems.join('\n').toStdString();
    ASSERT_EQ(results.Tests().size(), 3u);
    EXPECT_EQ(results.RowCount(), 5u);
    const TResultsTest& physics = results.Tests()[0];
    EXPECT_EQ(physics.Name, "Физика");
    // The 0 is the position in Tests(), not a folder; the empty filter lets through every run of
    // that test.
    const std::vector<size_t> rows = results.Filtered(0, {});
    EXPECT_EQ(learnersOf(results, rows), (QStringList{"Сидоров", "Петров", "Иванов"})) << "newest first";
    // Folder is the position in the list given to the reader: Сидоров was placed in the second
    // room, hence 1, and Петров in the first, hence 0.
    EXPECT_EQ(results.Row(rows[0]).Folder, 1);
    EXPECT_EQ(results.Row(rows[1]).Folder, 0);
    EXPECT_EQ(results.Tests()[1].Name, "Физика") << "the same name, another content";
    EXPECT_EQ(results.Tests()[2].Name, "Химия");
}

// Two flags are checked, one for a later run by the same learner and one for a score that
// disagrees with the outcomes. A flagged run stays in the results, and so does one whose score has
// no mark.
TEST(Results, MarksARepeatAcrossFoldersAndAScoreThatDoesNotAddUp)
{
    QTemporaryDir room1, room2;
    place(room1.path(), run("Физика", "Иванов Иван", "101", 2, 1));
    // Differs from the first room's name in case and in a doubled space, and must still count as
    // the same learner. Its day is later, so this run gets the flag and the earlier one does not.
    place(room2.path(), run("Физика", "иванов  иван", "101", 5, 2));
    // Two right of five give 2 + 1,2 = 3,20, and the record claims 5,00. That is a possible score,
    // so the run keeps a mark and is flagged beside it.
    TRunRecord forged = run("Физика", "Петров", "101", 2, 3);
    forged.Score = 5.0;
    place(room2.path(), forged);
    // 7,00 lies above the 5,00 that five right answers give, so there is no mark to show for it.
    TRunRecord impossible = run("Физика", "Сидоров", "101", 2, 3);
    impossible.Score = 7.0;
    place(room2.path(), impossible);
    const TRead read = readFolders({room1.path(), room2.path()});
    const TResults& results = *read.Results;
    ASSERT_EQ(results.RowCount(), 4u);
    // Goes by the learner's name, not by row number, so the test does not depend on the order in
    // which the two folders' files were taken.
    for (size_t row = 0; row < results.RowCount(); ++row) {
        const TRunRecord& record = results.Record(row);
        if (record.LearnerName == "Сидоров") {
            EXPECT_FALSE(results.Mark(row)) << "a score no run can reach has no mark";
            continue;
        }
        SCOPED_TRACE(record.LearnerName.toStdString());
        // Both flags are looked up separately and compared for each learner, so a flag on the
        // wrong run fails as surely as a missing one.
        const std::vector<TRecordMark>& marks = results.Row(row).Marks;
        const bool repeated = std::find(marks.begin(), marks.end(), TRecordMark::Repeated) != marks.end();
        const bool notAddingUp =
            std::find(marks.begin(), marks.end(), TRecordMark::DoesNotAddUp) != marks.end();
        EXPECT_EQ(repeated, record.LearnerName == "иванов  иван") << "the later run of one learner";
        EXPECT_EQ(notAddingUp, record.LearnerName == "Петров");
        EXPECT_TRUE(results.Mark(row).has_value())
            << "within the marks' range, the mark stands beside its flag";
    }
}

// The records are handed over in a batch built by hand, so no folder is read and "/room" need not
// exist. Each case lists the learners newest first, so the order is checked along with the filter.
TEST(Results, FiltersByGroupDatesAndTheNameAsTyped)
{
    TResults results({"/room"});
    TResultsBatch batch;
    batch.Records.Records = {
        run("Физика", "Ёлкин Пётр", "10-А", 5, 1), run("Физика", "Елкина Анна", "10-а", 4, 5),
        run("Физика", "Петров", "10-Б", 3, 9), run("Физика", "Пётр Сидоров", "10-Б", 3, 12)};
    results.Add(batch);
    const struct
    {
        // The filter's values go by position: group, first day, last day, part of the name. An
        // empty one sets no limit. Both days are included: the run of the 5th passes "from" the
        // 5th and also "to" the 5th.
        const char* what;
        TResultsFilter filter;
        QStringList learners;
    } cases[] = {
        {"everyone", {}, {"Пётр Сидоров", "Петров", "Елкина Анна", "Ёлкин Пётр"}},
        {"a group, its case aside", {"10-А", {}, {}, {}}, {"Елкина Анна", "Ёлкин Пётр"}},
        {"from a day", {{}, QDate(2026, 12, 5), {}, {}}, {"Пётр Сидоров", "Петров", "Елкина Анна"}},
        {"to a day", {{}, {}, QDate(2026, 12, 5), {}}, {"Елкина Анна", "Ёлкин Пётр"}},
        {"between", {{}, QDate(2026, 12, 2), QDate(2026, 12, 9), {}}, {"Петров", "Елкина Анна"}},
        {"a part of a name, ё as е", {{}, {}, {}, "елк"}, {"Елкина Анна", "Ёлкин Пётр"}},
        {"a name with its spaces", {{}, {}, {}, "ёлкинпетр"}, {"Ёлкин Пётр"}},
        {"the name anywhere", {{}, {}, {}, "ПЕТР"}, {"Пётр Сидоров", "Петров", "Ёлкин Пётр"}},
        {"all at once", {"10-б", QDate(2026, 12, 10), {}, "петр"}, {"Пётр Сидоров"}},
        {"nobody", {{}, {}, {}, "Zz"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(learnersOf(results, results.Filtered(0, c.filter)), c.learners);
    }
    // "10-А" and "10-а" are one group in the list, shown once in the spelling of the first record
    // added.
    EXPECT_EQ(results.Groups(0), (QStringList{"10-А", "10-Б"}));
}

// History looks through all tests at once and gives the oldest run first, the reverse of Filtered.
// Of the four runs two fit: the 1st in Физика and the 9th in Химия. The run in group 102 and the
// one by Ёлкина stay out.
TEST(Results, ALearnersHistorySpansTestsAndDaysWithTheNameMatchedLoosely)
{
    TResults results({"/room"});
    TResultsBatch batch;
    batch.Records.Records = {run("Химия", "Ёлкин П.", "101", 2, 9), run("Физика", "елкин п.", "101", 5, 1),
                             run("Физика", "Ёлкин П.", "102", 4, 3), run("Физика", "Ёлкина П.", "101", 4, 4)};
    results.Add(batch);
    const std::vector<size_t> history = results.History("ЕЛКИН  П.", "101");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(results.Record(history[0]).TestName, "Физика") << "oldest first";
    EXPECT_EQ(results.Record(history[1]).TestName, "Химия");
    EXPECT_EQ(results.History("Ёлкин П.", {}).size(), 3u) << "no group given: every group";
    // A blank name finds nothing, whereas an empty name in the filter above means everyone.
    EXPECT_TRUE(results.History(" ", {}).empty());
}

// Additions are whole tenths: 1 stands for 0,1. The four scores are 4,40, 4,40, 2,60 and 5,00, the
// last from a run that was broken off. The total, score plus addition, decides the mark.
TEST(Results, TheSummaryAndMarksTakeTheTeachersAdditions)
{
    TResults results({"/room"});
    TResultsBatch batch;
    batch.Records.Records = {run("Физика", "А", "1", 4, 1), run("Физика", "Б", "1", 4, 2),
                             run("Физика", "В", "1", 1, 3),
                             run("Физика", "Г", "1", 5, 4, TRunEnd::BrokenOff)};
    results.Add(batch);
    TTeacherAdditions additions;
    additions.ByRunId.insert(results.Record(0).RunId, 1);
    // The additions of a whole folder come keyed by run id and name the folder by its position;
    // SetAddition below changes one run and takes its row.
    results.SetAdditions(0, additions);
    EXPECT_EQ(results.Mark(0), 5) << "4,40 + 0,1 reaches the five's threshold";
    EXPECT_EQ(results.Mark(1), 4);
    results.SetAddition(1, 3);
    EXPECT_DOUBLE_EQ(results.Total(1), 4.7);
    const TResultsSummary summary = results.Summary(results.Filtered(0, {}));
    EXPECT_EQ(summary.Runs, 4);
    EXPECT_EQ(summary.Completed, 3);
    // The broken-off run counts among the four runs but not in the mean: (4,5 + 4,7 + 2,6) / 3 is
    // about 3,93.
    EXPECT_NEAR(summary.MeanOfCompleted, (4.5 + 4.7 + 2.6) / 3, 1e-9);
    // Counts of the marks 2, 3, 4 and 5 in that order: 2,60 gives a 3, and 4,50 and 4,70 give two
    // 5s. The broken-off run is not counted, or there would be three.
    EXPECT_EQ(summary.Marks, (std::array<int, 4>{0, 1, 0, 2}));
    // Thresholds are in hundredths, for the 5, the 4 and the 3. With the 5 from 4,80 both higher
    // totals drop to a 4, and 2,60 falls under 3,00 to a 2. The marks follow the new rule without
    // the records being added again.
    results.SetRule(*MarkRuleOf(480, 350, 300));
    EXPECT_EQ(results.Summary(results.Filtered(0, {})).Marks, (std::array<int, 4>{1, 0, 2, 0}));
}

// Besides one good record the folder holds a pipe, a symbolic link and JSON that is no record.
// Each of the three is counted as skipped, and none stops the reading.
TEST(Results, SkipsWhatIsNoRecordWithoutHangingOnAPipeOrLeavingTheFolder)
{
    QTemporaryDir room, outside;
    place(room.path(), run("Физика", "Иванов", "101", 5, 1));
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. The name looks like a record's, so the reader has to tell by the kind of file.
    testsupport::makePipe(room.filePath("Отчет_труба.json"));
    const TRunRecord elsewhere = run("Физика", "Чужой", "101", 5, 2);
    place(outside.path(), elsewhere);
    // The link leads to a well-formed record, so following it would give two rows instead of one.
    ASSERT_TRUE(QFile::link(QDir(outside.path()).filePath(RecordFileNameOf(elsewhere.ReportFile)),
                            room.filePath("Отчет_ссылка.json")));
    testsupport::writeBytes(room.filePath("Отчет_мусор.json"), "{\"not\": \"a record\"}");
    // A reader that waited on the pipe would never end: the wait for its end fails, and then the pipe is let
    // go so that the reader's thread ends too.
    const auto release =
        qScopeGuard([&] { testsupport::releasePipeReaders(room.filePath("Отчет_труба.json")); });
    const TRead read = readFolders({room.path()});
    ASSERT_TRUE(read.Finished);
    EXPECT_EQ(read.Results->RowCount(), 1u);
    EXPECT_EQ(read.Results->SkippedFiles(), 3);
}

// Cancels from within the handler of the first batch. The end must still be told, with the flag
// set, and the runs already handed over must remain.
TEST(Results, ACancelledReadingEndsAfterTheBatchUnderWayAndKeepsWhatItRead)
{
    QTemporaryDir room;
    // One first batch and two later ones, so that records are still waiting when the cancel comes.
    const int records = TResultsReader::FirstBatch + 2 * TResultsReader::LaterBatch;
    // `right` cycles through 0 to 5 and the day through 1 to 28, so any number of records has
    // valid scores and dates: record 28 is back on the 1st.
    for (int i = 0; i < records; ++i)
        place(room.path(), run("Физика", QString("Ученик %1").arg(i), "101", i % 6, 1 + i % 28));
    TResults results({room.path()});
    // Empty until the end is told, so a reading that ended without being cancelled can be told
    // from one that has not ended.
    std::optional<bool> cancelled;
    // Declared before it is made, because the batch handler refers to it in order to cancel. It
    // must be assigned before Start. Declared after `results` and `cancelled`, it is destroyed
    // before what its handlers use.
    std::unique_ptr<TResultsReader> reader;
    reader = std::make_unique<TResultsReader>(
        QStringList{room.path()},
        TResultsReader::THandlers{[&](TResultsBatch batch) {
                                      results.Add(std::move(batch));
                                      reader->Cancel();
                                  },
                                  {},
                                  {},
                                  {},
                                  [&](bool wasCancelled) { cancelled = wasCancelled; }});
    reader->Start();
    testsupport::coreApplication();
    ASSERT_TRUE(testsupport::waitUntil([&] { return cancelled.has_value(); }, "the reading's end"));
    EXPECT_TRUE(*cancelled);
    // A range, not an exact count: the first batch must be there, and how much more was under way
    // when the cancel came is left open.
    EXPECT_GE(results.RowCount(), static_cast<size_t>(TResultsReader::FirstBatch));
    EXPECT_LT(results.RowCount(), static_cast<size_t>(records)) << "the batches after it are not read";
}

// The missing folder comes first in the list, so the test would fail if the reading gave up there.
// One problem is told for it, and the other room's run is still read.
TEST(Results, AFolderThatIsNotThereIsSaidAndTheOthersAreRead)
{
    QTemporaryDir room;
    place(room.path(), run("Физика", "Иванов", "101", 5, 1));
    const TRead read = readFolders({room.filePath("gone"), room.path()});
    EXPECT_EQ(read.Results->RowCount(), 1u);
    ASSERT_EQ(read.Problems.size(), 1);
    EXPECT_TRUE(read.Problems[0].startsWith(QString::fromUtf8("Нет папки")))
        << read.Problems[0].toStdString();
}

TEST(Results, ALargeFolderComesInASmallFirstBatchAndTheRestBehindIt)
{
    QTemporaryDir room;
    // Fifty more than the first batch holds; the count of two batches below needs LaterBatch to be
    // at least 50.
    const int records = TResultsReader::FirstBatch + 50;
    for (int i = 0; i < records; ++i)
        place(room.path(), run("Физика", QString("Ученик %1").arg(i), "101", i % 6, 1 + i % 28));
    const TRead read = readFolders({room.path()});
    EXPECT_EQ(read.Results->RowCount(), static_cast<size_t>(records));
    EXPECT_EQ(read.Batches, 2);
}

// A vanished share leaves an empty folder that can still be listed, so checking that the path
// exists is not enough. The reading must end with one problem for the folder, not one for each
// file it could no longer open.
TEST(Results, AShareThatGoesAwayWhileReadIsSaidAndWhatWasReadStays)
{
    QTemporaryDir mount;
    const QString share = mount.filePath("share");
    // The share is a folder inside the temporary one, so it can be renamed aside, and both parts
    // are cleaned up with `mount`.
    ASSERT_TRUE(QDir().mkpath(share));
    const int records = TResultsReader::FirstBatch + 2 * TResultsReader::LaterBatch;
    for (int i = 0; i < records; ++i)
        place(share, run("Физика", QString("Ученик %1").arg(i), "101", i % 6, 1 + i % 28));
    // Unmounted after the first batch: the share's own folder is gone, a bare mount-point in its place.
    const TRead read = readFolders({share}, [&](int batches) {
        if (batches == 1) {
            // A failed ASSERT here leaves the lambda alone, not the test; the expectations on the
            // problem and the row count below still run.
            ASSERT_TRUE(QDir().rename(share, mount.filePath("away")));
            ASSERT_TRUE(QDir().mkpath(share));
        }
    });
    ASSERT_EQ(read.Problems.size(), 1);
    EXPECT_TRUE(read.Problems[0].contains(QString::fromUtf8("стала недоступна во время чтения")))
        << read.Problems[0].toStdString();
    EXPECT_GE(read.Results->RowCount(), static_cast<size_t>(TResultsReader::FirstBatch))
        << "what was read stays";
    // Rows must be missing: if the whole folder had been read before it went away, the test would
    // have shown nothing.
    EXPECT_LT(read.Results->RowCount(), static_cast<size_t>(records));
}

// Follows an addition from the teacher's file into both class tables, the CSV and the page. It has
// to be written before the rebuild, since the rebuild takes it from the folder and not from an
// argument.
TEST(Results, TheAdditionsAndMarksReachTheClassTables)
{
    QTemporaryDir room;
    const TRunRecord added = run("Физика", "Иванов", "101", 4, 1);
    place(room.path(), added);
    place(room.path(), run("Физика", "Петров", "101", 4, 2));
    WriteTeacherAddition(room.path(), added.RunId, 1);
    // A fixed locale, so the decimal comma does not depend on the machine's settings.
    const TRegionalSettings russian(QLocale(QLocale::Russian, QLocale::Russia));
    RebuildClassTable(room.path(), russian);
    // The first three bytes are dropped so that parsing starts at the first heading.
    const QList<QStringList> rows = testsupport::parseCsv(
        QString::fromUtf8(testsupport::readBytes(room.filePath(ClassTableCsvName)).mid(3)));
    ASSERT_EQ(rows.size(), 3);
    // Finds the column by its heading, so the test holds if columns are moved. Row 0 is the
    // headings, 1 is Петров and 2 is Иванов, newest first.
    const auto cell = [&](int row, const char* column) {
        return rows[row][rows[0].indexOf(QString::fromUtf8(column))];
    };
    EXPECT_EQ(cell(2, "Фамилия и инициалы"), "Иванов");
    EXPECT_EQ(cell(2, "Баллы"), "4,40");
    EXPECT_EQ(cell(2, "Добавка преподавателя"), "0,1");
    // 4,40 + 0,1 = 4,50, which is just enough for a 5; Петров with the same score and no addition
    // keeps a 4.
    EXPECT_EQ(cell(2, "Итого"), "4,50");
    EXPECT_EQ(cell(2, "Оценка"), "5");
    EXPECT_EQ(cell(1, "Добавка преподавателя"), "");
    EXPECT_EQ(cell(1, "Итого"), "4,40");
    EXPECT_EQ(cell(1, "Оценка"), "4");
    const QString page = QString::fromUtf8(testsupport::readBytes(room.filePath(ClassTablePageName)));
    EXPECT_TRUE(page.contains("<td>4,40</td><td>0,1</td><td>4,50</td><td>5</td>"));
    EXPECT_TRUE(page.contains(MarkRuleText(TMarkRule{}, u',').toHtmlEscaped())) << "the rule under the table";
}

// Exports five chosen columns in two forms: cells with numbers for the spreadsheet and text with a
// decimal comma for the CSV.
TEST(Results, TheExportedTableHasTheShownColumnsWithNumbersAsNumbers)
{
    TResults results({"/room"});
    TResultsBatch batch;
    batch.Records.Records = {run("Физика", "=HYPERLINK(1)", "101", 4, 1), run("Физика", "Б", "101", 5, 2)};
    results.Add(batch);
    results.SetAddition(0, 2);
    const TResultsTable table(results, TRegionalSettings(QLocale(QLocale::Russian, QLocale::Russia)));
    // The columns and the rows are listed as shown on screen. Rows {1, 0} put the second record
    // first, so the export must keep the shown order and not that of the results.
    const TShownTable shown{&table,
                            {TResultsTable::Learner, TResultsTable::Score, TResultsTable::Addition,
                             TResultsTable::Total, TResultsTable::Mark},
                            {1, 0}};
    const auto cells = SpreadsheetOfTable(shown, results, "rule");
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0][4].Text, "Оценка");
    EXPECT_EQ(cells[1][0].Text, "Б");
    // Compared exactly, without a tolerance: a total that carries the rounding of a floating-point
    // sum, off in its last bit, would fail here.
    EXPECT_EQ(cells[2][1].Number, 4.4);
    EXPECT_EQ(cells[2][2].Number, 0.2);
    EXPECT_EQ(cells[2][3].Number, 4.6);
    EXPECT_EQ(cells[2][4].Number, 5);
    EXPECT_FALSE(cells[1][2].Number) << "no addition is an empty cell";
    EXPECT_EQ(cells[4][0].Text, "rule");
    const QList<QStringList> csv = testsupport::parseCsv(QString::fromUtf8(CsvOfTable(shown).mid(3)));
    ASSERT_EQ(csv.size(), 3);
    // A name that begins with "=" gets an apostrophe in the CSV, so that a spreadsheet takes it as
    // text and not as a formula.
    EXPECT_EQ(csv[2], (QStringList{"'=HYPERLINK(1)", "4,40", "0,2", "4,60", "5"}));
}

} // namespace

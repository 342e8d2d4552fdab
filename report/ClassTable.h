// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "report/ItemAnalysis.h"
#include "report/MarkRule.h"
#include "report/RecordFile.h"
#include "report/RecordMarks.h"
#include "report/RunRecord.h"
#include "report/TeacherAddition.h"
#include "system/RegionalSettings.h"

// The class table: every run recorded in a reports folder, the other computers' runs included, as a page
// ("Итоги.htm", one table per test, newest run first, each row linking to its report, and under it the
// table of the test's questions) and as files for spreadsheets ("Итоги.csv", "Итоги_вопросы.csv").

class TClassTableCache;

inline const QString ClassTablePageName = QString::fromUtf8("Итоги.htm");
inline const QString ClassTableCsvName = QString::fromUtf8("Итоги.csv");
inline const QString ItemTableCsvName = QString::fromUtf8("Итоги_вопросы.csv");
// The class table with the teacher's marks (ClassTablePage given its marks), which only the teacher's
// checker writes: a learner's program has no ledger to mark by.
inline const QString TeacherTablePageName = QString::fromUtf8("Итоги_преподавателя.htm");

// A file of the folder that looks like a record but was not read, and why, in the teacher's words.
struct TSkippedFile
{
    QString Name;
    QString Reason; // "ссылка, а не файл"
};

// What the teacher adds to the tables beside the records: the additions of the folder (ReadTeacherAdditions)
// and the rule of the mark. A table gives each run its addition, the score with it and the mark, and says
// the rule under it.
struct TTeacherColumns
{
    TTeacherAdditions Additions;
    TMarkRule Rule;
};

// The folder's additions and the settings' rule.
TTeacherColumns TeacherColumnsOf(const QString& folder);

struct TClassTableSummary
{
    struct Test
    {
        QString Name;
        QString File;
        int Runs = 0;
        int Completed = 0;
        // Of the completed runs only: a run broken off scores what it had reached, not what the learner
        // knows. 0 without completed runs.
        double MeanScore = 0.0;
        int BrokenOff = 0; // by the learner, by the program's end or by the time limit
        // The completed runs by their mark (the score with the teacher's addition): [0] the 2s to [3] the
        // 5s; a score that does not add up has none.
        std::array<int, 4> Marks = {};
        TItemAnalysis Items;
    };
    std::vector<Test> Tests; // in the order of their names
    int Records = 0;
    // Files that look like records but cannot be read; each is named in the log too.
    std::vector<TSkippedFile> Skipped;
    // Records another computer is placing right now, left for a later rebuild (ReadRunRecords).
    int InPlacement = 0;
    // False when this account may drop files into the folder but not list it: no table was built.
    bool FolderListed = true;
};

struct TRecordsOfFolder
{
    std::vector<TRunRecord> Records;
    // The file each of Records was read from, in the same order.
    std::vector<TRecordFile> Files;
    std::vector<TSkippedFile> Skipped;
    int InPlacement = 0;
};

// Every "*.json" in `folder` that is a readable record, read as ReadFolderFile reads (no link followed, no
// pipe waited on, nothing above MostRecordBytes read); the others, but for those gone meanwhile, are
// skipped with their reasons. A record that does not read is skipped as damaged, and logged so, unless it
// is still being placed: the beginning of a JSON object cut by the end of what was read, and either written
// less than RecordInPlacementAgeMs ago (by its file's time) or of another size now than it was read. On a
// share without hard links a record is written in place, and a record replaced on the server is read
// half-way through another computer's cache for a moment: those are counted in InPlacement instead.
TRecordsOfFolder ReadRunRecords(const QString& folder);
// The readable records among `recordNames` of `folder`; given `cache`, those unchanged since it read them
// are taken from it and those read now kept there (the caller saves it).
TRecordsOfFolder ReadRunRecords(const QString& folder, const QStringList& recordNames,
                                TClassTableCache* cache = nullptr);
// The names of the files ReadRunRecords(folder) reads, in their order: "*.json" but no hidden file and no
// folder; links and pipes included, so that the teacher hears of them.
QStringList RecordFileNames(const QString& folder);

// What tells one test from another in the tables: its name and its content's digest (its file, for records
// older than the digest), so that copies of one test opened from different places are one test.
std::pair<QString, QString> TestKeyOf(const TRunRecord& record);
// How the run ended, as the tables say it: "завершено", "прервано", "прервано: время истекло".
QString RunEndText(TRunEnd end);
// A run's questions not right at once, as its report lists them: "2, 5; не показаны: 7".
QString NotRightAtOnceText(const TRunRecord& run);

// As ReadRunRecords(folder), with what `cache` holds of the records unchanged since they were read, and
// keeping there (and in its file) what was read now.
TRecordsOfFolder ReadRunRecordsWithCache(const QString& folder, TClassTableCache& cache);

// False for a folder this account may not list (a drop box: learners create files in it, the teacher
// reads them).
bool FolderCanBeListed(const QString& folder);

inline constexpr qint64 RecordInPlacementAgeMs = 10000;

// The names of the records in a folder; the folder's own listing unless a test gives one.
using TRecordLister = std::function<QStringList(const QString& folder)>;

TClassTableSummary SummarizeRuns(const TRecordsOfFolder& records, const TTeacherColumns& teacher = {});

// The page, UTF-8; every value escaped and without control characters, no scripts. A score that does not
// add up (ScoreAddsUp) is marked and left out of the mean; the files skipped are listed with their reasons.
// Given `marks` (MarkRecords of the records, in their order), the page is the teacher's: each row names the
// account that owns its file beside the learner's name, and its marks in a last column.
QString ClassTablePage(const TRecordsOfFolder& records, const TRegionalSettings& regionalSettings,
                       const std::vector<TRecordMarks>* marks = nullptr, const TTeacherColumns& teacher = {});
// UTF-8 with a byte-order mark, ";" between fields (the comma is the decimal separator in Russian
// settings), every field quoted and on one line, CR LF line ends; the first line names the columns. A text
// field that a spreadsheet would take for a formula (one beginning with "=", "+", "-", "@") starts with an
// apostrophe, so that it shows as the text it is; a number stays a number. New
// columns go at the end, so that a teacher's spreadsheet built on the file keeps its columns; the
// teacher's addition after reading the qualitative answer is `teacher`'s, followed at the end by the score
// with it ("Итого") and the mark ("Оценка"); the score's own column is "Баллы".
QByteArray ClassTableCsv(const TRecordsOfFolder& records, const TRegionalSettings& regionalSettings,
                         const TTeacherColumns& teacher = {});

// One line of such a file, CR LF at its end, each field as ClassTableCsv writes it.
QString ClassTableCsvLine(const QStringList& fields);

// The table of each test's questions, with the same conventions as ClassTableCsv: a line per question,
// the numbers as the regional settings write them.
QByteArray ItemTableCsv(const TRecordsOfFolder& records, const TRegionalSettings& regionalSettings);

// Reads the folder's records and writes the three files there, each replacing the old one whole. Another
// computer may add a record meanwhile, or replace the table: right before the files replace the old ones
// the folder is listed and the table on disk read again, and the table is rebuilt while either shows what
// this one lacks (a few times at most). A listing may lag behind another computer's writing (a share's
// client cache): a run the table on disk shows keeps its row while its record exists, so that a table
// never goes backwards, also when the other computer's table lands while this one is at work. A folder this
// account cannot list gets no table (FolderListed false, a line in the log). The tables take the folder's
// additions and the settings' rule (TeacherColumnsOf). Given the folder's `cache`, only the records new or
// changed since they were last read are read, and the cache is saved beside the tables; the tables are the
// same with it as without. Throws std::runtime_error when a table cannot be written.
TClassTableSummary RebuildClassTable(const QString& folder, const TRegionalSettings& regionalSettings,
                                     const TRecordLister& listRecords = {},
                                     TClassTableCache* cache = nullptr);

// The summary for the teacher's terminal: runs per test, the mean score of the completed ones, how many were
// broken off, and the files skipped with their reasons.
QString ClassTableSummaryText(const TClassTableSummary& summary, const TRegionalSettings& regionalSettings);
// For the teacher's terminal: each test's completed runs by their mark (SummarizeRuns with the teacher's
// columns), and the rule under them; empty without tests.
QString MarksSummaryText(const TClassTableSummary& summary, const TRegionalSettings& regionalSettings,
                         const TMarkRule& rule);
// The table of each test's questions for the teacher's terminal, and the questions flagged.
QString ItemTableText(const TClassTableSummary& summary, const TRegionalSettings& regionalSettings);

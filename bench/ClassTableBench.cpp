// SPDX-License-Identifier: GPL-3.0-or-later
// What a run's end costs in a reports folder of 100, 5000 and 20 000 records, on local disk and on an sshfs
// share of 127.0.0.1 (tests/support/SshfsShare; or on a share mounted by hand, given as the argument):
//
// - one report with its record written into the folder: the first write of a program start (which looks
//   for abandoned temporary files once), the median of the later ones, and one write of a learner whose
//   name the folder holds as many times as it holds records (the free name is searched for copy by copy);
// - the class table's rebuild: once over the whole folder without a cache, as a computer that never rebuilt
//   it does; the median of three rebuilds each after one new record, with the cache the program's rebuilder
//   keeps from one rebuild to the next, as each computer of a room rebuilds after its run; one after one new
//   record as the first rebuild of a program start makes it, its cache read from its file; and how long
//   the thread that asks for a rebuild, the window's, is held up by the request.
//
// Each folder once with records of a whole test of 20 questions, and once with records of 10 questions
// drawn from 30, with their first words, as a test with pools leaves them: the table of the test's
// questions is computed from all of them. The folders are filled on the server's side, as the room's
// earlier runs left them.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/SampleRecord.h"
#include "bench/TableOutput.h"
#include "bench/Timing.h"
#include "report/ClassTable.h"
#include "report/ClassTableCache.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"
#include "tests/support/SshfsShare.h"

using benchsupport::Clock;
using benchsupport::millisecondsSince;

namespace {

constexpr int Repeats = 3;
const QByteArray SampleReport("<html><body>Отчет</body></html>\r\n");

// The `number`th learner's 10 questions of 30, a different set for each, and a score that differs.
void drawTenOfThirty(TRunRecord& record, int number)
{
    record.Questions.clear();
    record.QuestionNumbers.clear();
    record.QuestionBeginnings.clear();
    record.NotRightAtOnce.clear();
    for (int32_t question = 1; question <= 30; ++question) {
        if ((question * 7 + number) % 3 != 0 || record.Questions.size() == 10)
            continue;
        const bool right = (question + number) % 4 != 0;
        record.Questions.push_back(right ? TQuestionOutcome::RightAtOnce : TQuestionOutcome::RightAfterRetry);
        record.QuestionNumbers.push_back(question);
        record.QuestionBeginnings.push_back(
            QString::fromUtf8("Какова плотность вещества №%1 при нормальных условиях?").arg(question));
        if (!right)
            record.NotRightAtOnce.push_back(question);
    }
    record.QuestionsInTest = 30;
    record.Score = 2.0 + (number % 31) / 10.0;
}

TRunRecord runOf(int number, bool drawn)
{
    TRunRecord record = benchsupport::sampleRecord(number);
    record.RunId = NewRunId();
    if (drawn)
        drawTenOfThirty(record, number);
    return record;
}

// Written an hour ago, as the room's earlier runs were.
void writeWhole(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush() ||
        !file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
        qFatal("Cannot write %s", qUtf8Printable(path));
}

// A report and its record as WriteReportAndRecord leaves them, written straight into the folder: filling
// twenty thousand through it, each flushed to disk, would take most of the benchmark's time.
void placeRun(const QString& folder, TRunRecord record, int copy)
{
    const QString report = ReportFileName(record.LearnerName, copy);
    record.ReportFile = report;
    record.ReportBytes = SampleReport.size();
    writeWhole(QDir(folder).filePath(report), SampleReport);
    writeWhole(QDir(folder).filePath(RecordFileNameOf(report)), RunRecordToJson(record));
}

// The folder as it is filled and as a computer of the room sees it.
struct TPlace
{
    const char* Name;
    std::function<QString(const QString& folderName)> ServerSide;
    std::function<QString(const QString& folderName)> ComputerSide;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measureReportWrites(const TPlace& place, int records)
{
    const QString folderName = QStringLiteral("writes-%1").arg(records);
    const QString server = place.ServerSide(folderName);
    QDir().mkpath(server);
    for (int number = 1; number <= records; ++number)
        placeRun(server, runOf(number, false), 1);
    const QString folder = place.ComputerSide(folderName);
    std::vector<double> writes;
    double first = 0.0;
    for (int round = 0; round <= 2 * Repeats; ++round) {
        const TRunRecord record = runOf(records + 1 + round, false);
        const Clock::time_point start = Clock::now();
        WriteReportAndRecord(folder, record.LearnerName, QStringLiteral("<html></html>"), record);
        if (round == 0)
            first = millisecondsSince(start);
        else
            writes.push_back(millisecondsSince(start));
    }

    const QString sameName = QStringLiteral("same-name-%1").arg(records);
    const QString sameServer = place.ServerSide(sameName);
    QDir().mkpath(sameServer);
    for (int copy = 1; copy <= records; ++copy)
        placeRun(sameServer, runOf(1, false), copy);
    const QString sameFolder = place.ComputerSide(sameName);
    // The first write of this folder looks for abandoned temporary files; that is not what is measured here.
    const TRunRecord other = runOf(2, false);
    WriteReportAndRecord(sameFolder, other.LearnerName, QStringLiteral("<html></html>"), other);
    const TRunRecord again = runOf(1, false);
    const Clock::time_point start = Clock::now();
    WriteReportAndRecord(sameFolder, again.LearnerName, QStringLiteral("<html></html>"), again);
    const double oneName = millisecondsSince(start);
    benchsupport::printRow("%-8d %-7s %14.1f %10.2f %14.1f\n", records, place.Name, first, median(writes),
                           oneName);
    QDir(server).removeRecursively();
    QDir(sameServer).removeRecursively();
}

void measureRebuilds(const TPlace& place, int records, bool drawn, const TRegionalSettings& regionalSettings)
{
    const QString folderName = QStringLiteral("table-%1-%2").arg(records).arg(drawn ? "drawn" : "whole");
    const QString server = place.ServerSide(folderName);
    QDir().mkpath(server);
    for (int number = 1; number <= records; ++number)
        placeRun(server, runOf(number, drawn), 1);
    const QString folder = place.ComputerSide(folderName);
    Clock::time_point start = Clock::now();
    RebuildClassTable(folder, regionalSettings);
    const double whole = millisecondsSince(start);
    // As the program's rebuilder keeps it from a rebuild to the next.
    TClassTableCache cache(ClassTableCacheFile(folder), folder);
    RebuildClassTable(folder, regionalSettings, {}, &cache);
    const auto addRun = [&](int number) {
        const TRunRecord record = runOf(number, drawn);
        const TWrittenReport written =
            WriteReportAndRecord(folder, record.LearnerName, QStringLiteral("<html></html>"), record);
        // Old enough to be kept, so that the cache is saved with the tables, as after most runs of a room.
        QFile file(written.RecordPath);
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime))
            qFatal("Cannot age %s", qUtf8Printable(written.RecordPath));
    };
    std::vector<double> afterOne;
    for (int round = 0; round < Repeats; ++round) {
        addRun(records + 1 + round);
        start = Clock::now();
        RebuildClassTable(folder, regionalSettings, {}, &cache);
        afterOne.push_back(millisecondsSince(start));
    }
    addRun(records + 1 + Repeats);
    start = Clock::now();
    {
        TClassTableCache fromItsFile(ClassTableCacheFile(folder), folder);
        RebuildClassTable(folder, regionalSettings, {}, &fromItsFile);
    }
    const double firstOfAStart = millisecondsSince(start);
    double request = 0.0;
    {
        // Ended before the folder goes, with the follow-up it would make 3 s later.
        TClassTableRebuilder worker(regionalSettings);
        const Clock::time_point asked = Clock::now();
        worker.Request(folder);
        request = millisecondsSince(asked);
        worker.WaitUntilIdle();
    }
    benchsupport::printRow("%-8d %-7s %-10s %10.1f %16.1f %16.1f %12.3f\n", records, place.Name,
                           drawn ? "10 of 30" : "20", whole, median(afterOne), firstOfAStart, request);
    QDir(server).removeRecursively();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const TRegionalSettings regionalSettings(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir local;
    // The class tables' caches go to the user's cache directory: this one's, for the benchmark's time.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(QDir(local.path()).filePath("cache")));
    std::vector<TPlace> places{{"local",
                                [&](const QString& name) { return QDir(local.path()).filePath(name); },
                                [&](const QString& name) { return QDir(local.path()).filePath(name); }}};
    std::unique_ptr<testsupport::TSshfsShare> share;
    if (argc > 1) {
        const QString given = QString::fromLocal8Bit(argv[1]);
        const auto onShare = [given](const QString& name) { return QDir(given).filePath(name); };
        places.push_back({"share", onShare, onShare});
    } else {
        share = std::make_unique<testsupport::TSshfsShare>(QDir(local.path()).filePath("sshfs"), 1);
        if (share->WhyNot().isEmpty())
            places.push_back({"sshfs",
                              [&](const QString& name) { return QDir(share->ServerFolder()).filePath(name); },
                              [&](const QString& name) { return QDir(share->Mount(0)).filePath(name); }});
        else
            benchsupport::printRow("(no sshfs share: %s)\n", qUtf8Printable(share->WhyNot()));
    }
    const std::vector<int> sizes{100, 5000, 20000};

    benchsupport::printRow("One report with its record written\n%-8s %-7s %14s %10s %14s\n", "records",
                           "folder", "first ms", "next ms", "one name ms");
    for (const TPlace& place : places)
        for (const int records : sizes)
            measureReportWrites(place, records);

    benchsupport::printRow("\nThe class table rebuilt\n%-8s %-7s %-10s %10s %16s %16s %12s\n", "records",
                           "folder", "questions", "whole ms", "after one new ms", "new start ms",
                           "request ms");
    for (const TPlace& place : places)
        for (const int records : sizes)
            for (const bool drawn : {false, true})
                measureRebuilds(place, records, drawn, regionalSettings);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's view of the room refreshed over a folder of 40 runs going and 1000 records: the first
// refresh, one with nothing changed, one after one status file was replaced and one after a new record
// (the median of five each). Two folders: one whose 1000 records are all of today (each is read at first),
// and one whose records are of earlier days, as a folder looks after a term. An argument names the folder
// to build them in (a network share's mount); a temporary folder on local disk otherwise. Then both again
// with the teacher's ledger kept on local disk, as «Класс» keeps it: its first refresh ever copies every
// record (told apart), each window opened later reads the copies.

#include <algorithm>
#include <vector>

#include <sys/time.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/SampleRecord.h"
#include "bench/TableOutput.h"
#include "bench/Timing.h"
#include "report/ReportFile.h"
#include "report/RunStatus.h"
#include "room/RoomModel.h"
#include "system/AtomicFile.h"

using benchsupport::Clock;
using benchsupport::millisecondsSince;

namespace {

constexpr int LiveRuns = 40;
constexpr int Records = 1000;

void writeStatus(const QString& folder, int number, int answered)
{
    TRunStatus status;
    status.RunId = QStringLiteral("run%1").arg(number);
    status.LearnerName = QString::fromUtf8("Ученик %1 И. И.").arg(number);
    status.GroupNumber = QStringLiteral("101");
    status.Host = QStringLiteral("room-%1").arg(number);
    status.TestName = QString::fromUtf8("Физика");
    status.TestDigest = QStringLiteral("0123456789abcdef");
    status.Answered = answered;
    status.QuestionCount = 20;
    status.Started = QDateTime::currentDateTime().addSecs(-600);
    status.LastAction = QDateTime::currentDateTime();
    status.Written = QDateTime::currentDateTime();
    WriteFileReplacing(QDir(RunStatusFolder(folder)).filePath(QStringLiteral("status-%1.json").arg(number)),
                       RunStatusToJson(status));
}

void ageFile(const QString& path, qint64 seconds)
{
    const qint64 then = QDateTime::currentSecsSinceEpoch() - seconds;
    const timeval times[2] = {{static_cast<time_t>(then), 0}, {static_cast<time_t>(then), 0}};
    ::utimes(QFile::encodeName(path).constData(), times);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void measure(const QString& folder, bool ofToday, const QString& ledgerRoot)
{
    if (!ledgerRoot.isEmpty())
        QDir(ledgerRoot).removeRecursively();
    QDir(folder).removeRecursively();
    QDir().mkpath(RunStatusFolder(folder));
    for (int number = 1; number <= Records; ++number) {
        TRunRecord record = benchsupport::sampleRecord(number);
        if (ofToday) {
            record.Started = QDateTime::currentDateTime().addSecs(-3600 + number);
            record.Ended = record.Started.addSecs(761);
        }
        const TWrittenReport written =
            WriteReportAndRecord(folder, record.LearnerName, QStringLiteral("<html></html>"), record);
        if (!ofToday)
            ageFile(QDir(folder).filePath(RecordFileNameOf(QFileInfo(written.ReportPath).fileName())),
                    30 * 86400);
    }
    for (int number = 1; number <= LiveRuns; ++number)
        writeStatus(folder, number, 5);

    std::vector<double> first, unchanged, oneStatus, oneRecord;
    double firstEver = 0.0;
    int rows = 0;
    for (int round = 0; round < 5; ++round) {
        // As the folder stands some seconds after the last report: listed only once in a while.
        ageFile(folder, 60);
        TRoomModel model(folder, &QDateTime::currentDateTime, ledgerRoot);
        Clock::time_point start = Clock::now();
        model.Refresh();
        if (!ledgerRoot.isEmpty() && round == 0)
            firstEver = millisecondsSince(start);
        else
            first.push_back(millisecondsSince(start));
        rows = static_cast<int>(model.Rows().size());
        start = Clock::now();
        model.Refresh();
        unchanged.push_back(millisecondsSince(start));
        writeStatus(folder, 1 + round, 6 + round);
        start = Clock::now();
        model.Refresh();
        oneStatus.push_back(millisecondsSince(start));
        TRunRecord record = benchsupport::sampleRecord(Records + 1 + round);
        record.Ended = QDateTime::currentDateTime();
        WriteReportAndRecord(folder, record.LearnerName, QStringLiteral("<html></html>"), record);
        start = Clock::now();
        model.Refresh();
        oneRecord.push_back(millisecondsSince(start));
    }
    const QString what = QString::fromLatin1(ofToday ? "1000 of today" : "1000 of earlier days") +
                         (ledgerRoot.isEmpty() ? QString() : QStringLiteral(", ledger"));
    benchsupport::printRow("%-30s %6d %12.1f %12.2f %12.2f %12.2f\n", qUtf8Printable(what), rows,
                           median(first), median(unchanged), median(oneStatus), median(oneRecord));
    if (!ledgerRoot.isEmpty())
        benchsupport::printRow("%-30s %6s %12.1f\n", "  its first refresh ever", "", firstEver);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir local;
    const QString parent = argc > 1 ? QString::fromLocal8Bit(argv[1]) : local.path();
    benchsupport::printRow("40 runs going and %d records in %s\n", Records, qUtf8Printable(parent));
    benchsupport::printRow("%-30s %6s %12s %12s %12s %12s\n", "records", "rows", "first ms", "unchanged ms",
                           "1 status ms", "1 record ms");
    for (const bool withLedger : {false, true})
        for (const bool ofToday : {true, false})
            measure(QDir(parent).filePath(QStringLiteral("room-bench")), ofToday,
                    withLedger ? QDir(local.path()).filePath(QStringLiteral("ledger")) : QString());
    if (argc > 1)
        QDir(QDir(parent).filePath(QStringLiteral("room-bench"))).removeRecursively();
    return 0;
}

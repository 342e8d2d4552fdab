// The class table's rebuild on folders of 100, 1000 and 5000 records on local disk: the rebuild itself (the
// median of three), and how long the thread that asks for it, the window's, is held up by the request
// that hands it to the worker.

#include <algorithm>
#include <chrono>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench/TableOutput.h"
#include "report/ClassTable.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

TRunRecord recordOf(int number)
{
    TRunRecord record;
    record.TestName = QString::fromUtf8("Физика");
    record.TestFile = QStringLiteral("/mnt/tests/klass.doc");
    record.TestDigest = QStringLiteral("0123456789abcdef");
    record.LearnerName = QString::fromUtf8("Ученик %1 И. И.").arg(number);
    record.GroupNumber = QStringLiteral("101");
    record.Score = 3.75;
    record.ScoreText = QStringLiteral("3,75");
    record.TimeSpentText = QStringLiteral("0:12:41");
    record.Started = QDateTime(QDate(2026, 12, 22), QTime(9, 0)).addSecs(number);
    record.Ended = record.Started.addSecs(761);
    record.Host = QStringLiteral("room-%1").arg(number % 30);
    record.Questions.assign(20, TQuestionOutcome::RightAtOnce);
    record.NotRightAtOnce = {2, 7};
    record.QualitativeShown = true;
    record.QualitativeQuestion = QString::fromUtf8("Что такое сила тока?");
    record.Answer = QString::fromUtf8("Заряд, прошедший через сечение проводника за единицу времени.");
    return record;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const TRegionalSettings regionalSettings(QLocale(QLocale::Russian, QLocale::Russia));
    benchsupport::printRow("%-8s %12s %16s\n", "records", "rebuild ms", "request ms");
    for (const int records : {100, 1000, 5000}) {
        QTemporaryDir folder;
        for (int number = 1; number <= records; ++number) {
            const TRunRecord record = recordOf(number);
            WriteReportAndRecord(folder.path(), record.LearnerName, QStringLiteral("<html></html>"), record);
        }
        std::vector<double> rebuilds;
        for (int round = 0; round < 3; ++round) {
            const Clock::time_point start = Clock::now();
            RebuildClassTable(folder.path(), regionalSettings);
            rebuilds.push_back(millisecondsSince(start));
        }
        std::sort(rebuilds.begin(), rebuilds.end());
        TClassTableRebuilder worker(regionalSettings);
        const Clock::time_point asked = Clock::now();
        worker.Request(folder.path());
        const double request = millisecondsSince(asked);
        worker.WaitUntilIdle();
        benchsupport::printRow("%-8d %12.1f %16.3f\n", records, rebuilds[1], request);
    }
    return 0;
}

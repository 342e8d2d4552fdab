// The class table's rebuild on folders of 100, 1000 and 5000 records on local disk: the rebuild itself (the
// median of three), and how long the thread that asks for it, the window's, is held up by the request
// that hands it to the worker.

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "bench/SampleRecord.h"
#include "bench/TableOutput.h"
#include "bench/Timing.h"
#include "report/ClassTable.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"

using benchsupport::Clock;
using benchsupport::millisecondsSince;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const TRegionalSettings regionalSettings(QLocale(QLocale::Russian, QLocale::Russia));
    benchsupport::printRow("%-8s %12s %16s\n", "records", "rebuild ms", "request ms");
    for (const int records : {100, 1000, 5000}) {
        QTemporaryDir folder;
        for (int number = 1; number <= records; ++number) {
            const TRunRecord record = benchsupport::sampleRecord(number);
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

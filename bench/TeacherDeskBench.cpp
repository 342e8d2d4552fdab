// SPDX-License-Identifier: GPL-3.0-or-later
// The page "Результаты" of the teacher's desk, offscreen, over a local folder of 100, 1000, 5000 and 20 000
// records (TESTIROVANIE_BENCH_DESK_RECORDS=N for one size of its own): the first table shown and the whole
// folder read, from the page's making, with no cache of the class table and with the one the first reading
// left; a filter typed (the median of five); the test chosen again with its item analysis and both charts
// drawn; a learner's history; the export as CSV and, through a real office, as .xlsx; and the longest stall
// of the window thread while the folder was read, once the page was made. Targets: the first table within
// 1 s at 5000 records, a filter within 50 ms, no stall over 16 ms.

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include "bench/SampleRecord.h"
#include "bench/StallMeter.h"
#include "bench/TableOutput.h"
#include "bench/Timing.h"
#include "docserver/DocumentServerWorker.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "report/ReportFile.h"
#include "results/ResultsPage.h"
#include "system/AtomicFile.h"

using benchsupport::Clock;
using benchsupport::millisecondsSince;

namespace {

void writeRecords(const QString& folder, int count)
{
    for (int i = 0; i < count; ++i) {
        TRunRecord record = benchsupport::sampleRecord(i);
        // A tenth of the runs are of another test; the groups and the scores vary as a school's do.
        if (i % 10 == 9)
            record.TestName = QString::fromUtf8("Химия");
        record.GroupNumber = QStringLiteral("10%1").arg(i % 12);
        const int right = i % 21;
        record.Questions.assign(20, TQuestionOutcome::NotFinished);
        std::fill(record.Questions.begin(), record.Questions.begin() + right, TQuestionOutcome::RightAtOnce);
        record.Score = 2.0 + 0.15 * right;
        record.ScoreText = QString::number(record.Score, 'f', 2);
        record.Started = record.Started.addDays(i % 60);
        record.RunId = QStringLiteral("%1").arg(i + 1, 32, 16, QLatin1Char('0'));
        record.ReportFile = QString::fromUtf8("Отчет_Ученик_%1.htm").arg(i);
        WriteFileReplacing(QDir(folder).filePath(RecordFileNameOf(record.ReportFile)),
                           RunRecordToJson(record));
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct TReading
{
    double FirstTableMs = 0;
    double AllReadMs = 0;
    double LongestStallMs = 0;
};

TReading openPage(std::unique_ptr<TResultsPage>& page, const QString& folder, benchsupport::StallMeter& meter,
                  const char* phase)
{
    TReading reading;
    const Clock::time_point start = Clock::now();
    page = std::make_unique<TResultsPage>(QStringList{folder});
    page->resize(1200, 800);
    page->show();
    // The page's making is a window's, once; the stalls counted are those of the reading behind it.
    meter.begin(phase);
    auto* view = page->findChild<QTableView*>(QStringLiteral("ResultsTable"));
    bool finished = false;
    QObject::connect(page.get(), &TResultsPage::ReadingFinished, [&] { finished = true; });
    while (view->model()->rowCount() == 0 && !finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    reading.FirstTableMs = millisecondsSince(start);
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    reading.AllReadMs = millisecondsSince(start);
    meter.end();
    reading.LongestStallMs = meter.stallsOf(phase).Longest;
    return reading;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // The class table's cache and the settings of the benchmark's own, not the user's.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    QApplication application(argc, argv);

    std::vector<int> sizes{100, 1000, 5000, 20000};
    if (const int one = qEnvironmentVariableIntValue("TESTIROVANIE_BENCH_DESK_RECORDS"); one > 0)
        sizes = {one};

    TLibreOfficeSettings settings;
    settings.profileParent = home.filePath("office");
    TDocumentServerWorker office(
        [settings] { return std::make_unique<TLibreOfficeWordApplication>(settings); });
    bool connected = false;
    office.Post(
        &application, [](TWordApplication& server) { server.Connect(); },
        [&](std::exception_ptr failure) { connected = !failure; });
    while (office.Pending() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);

    benchsupport::printRow("%8s %10s %10s %10s %10s %9s %9s %9s %9s %9s %9s\n", "records", "first ms",
                           "read ms", "1st cache", "read cache", "stall ms", "filter ms", "charts ms",
                           "history", "csv ms", "xlsx ms");
    for (const int size : sizes) {
        QTemporaryDir folder;
        writeRecords(folder.path(), size);
        benchsupport::StallMeter meter;
        std::unique_ptr<TResultsPage> page;
        const TReading cold = openPage(page, folder.path(), meter, "reading without a cache");
        page.reset();
        const TReading warm = openPage(page, folder.path(), meter, "reading with the cache");

        auto* name = page->findChild<QLineEdit*>(QStringLiteral("NameFilter"));
        std::vector<double> filters;
        for (const char* typed : {"1", "12", "Ученик 12", "ученик 1234", ""}) {
            const Clock::time_point start = Clock::now();
            name->setText(QString::fromUtf8(typed));
            filters.push_back(millisecondsSince(start));
        }

        auto* tests = page->findChild<QComboBox*>(QStringLiteral("Test"));
        const Clock::time_point chartsStart = Clock::now();
        tests->setCurrentIndex(tests->count() - 1);
        tests->setCurrentIndex(0);
        for (QChartView* chart : page->findChildren<QChartView*>())
            (void)chart->grab();
        const double chartsMs = millisecondsSince(chartsStart);

        auto* view = page->findChild<QTableView*>(QStringLiteral("ResultsTable"));
        view->selectRow(0);
        const Clock::time_point historyStart = Clock::now();
        page->ShowHistoryOfSelected();
        const double historyMs = millisecondsSince(historyStart);

        const Clock::time_point csvStart = Clock::now();
        page->ExportTo(folder.filePath("table.csv"));
        const double csvMs = millisecondsSince(csvStart);

        double xlsxMs = -1;
        if (connected) {
            page->SetDocumentServer(&office);
            bool done = false;
            QObject::connect(page.get(), &TResultsPage::ExportFinished, [&] { done = true; });
            const Clock::time_point xlsxStart = Clock::now();
            page->ExportTo(folder.filePath("table.xlsx"));
            while (!done)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
            xlsxMs = millisecondsSince(xlsxStart);
        }
        benchsupport::printRow("%8d %10.0f %10.0f %10.0f %10.0f %9.1f %9.1f %9.0f %9.1f %9.0f %9.0f\n", size,
                               cold.FirstTableMs, cold.AllReadMs, warm.FirstTableMs, warm.AllReadMs,
                               std::max(cold.LongestStallMs, warm.LongestStallMs), median(filters), chartsMs,
                               historyMs, csvMs, xlsxMs);
        std::fflush(stdout);
    }
    if (!connected)
        std::fprintf(stderr, "No office started: the .xlsx column is -1\n");
    return 0;
}

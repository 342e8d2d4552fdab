// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's view of the room refreshed over a folder of 40 runs going and 1000 records: the first
// refresh, one with nothing changed, one after one status file was replaced and one after a new record
// (the median of five each). Two folders: one whose 1000 records are all of today (each is read at first),
// and one whose records are of earlier days, as a folder looks after a term. An argument names the folder
// to build them in (a network share's mount); a temporary folder on local disk otherwise. Then both again
// with the teacher's ledger kept on local disk, as «Класс» keeps it: its first refresh ever copies every
// record (told apart), each window opened later reads the copies.
//
// Then «Класс» itself, offscreen, over 30, 100 and 300 runs whose programs replace their status files every
// second (writer threads, each file on its own second's slot), in a local folder and on an sshfs share of
// the benchmark's own (written through one mount, read through another, as the room's computers and the
// teacher's do; skipped, with why, where no share can be made), and 300 once more sorted by the last action:
// the fewest rows a refresh showed, the window thread's stalls after the window's first refresh (longest,
// 99th percentile, how many passed a frame), the room's log lines and the median refresh of the model on
// its own. `--writers` runs that part alone.

#include <algorithm>
#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include <sys/time.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/SampleRecord.h"
#include "bench/StallMeter.h"
#include "bench/TableOutput.h"
#include "bench/Timing.h"
#include "report/ReportFile.h"
#include "report/RunStatus.h"
#include "room/RoomFormUnit.h"
#include "room/RoomModel.h"
#include "system/AtomicFile.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/SshfsShare.h"

using benchsupport::Clock;
using benchsupport::millisecondsSince;

namespace {

constexpr int LiveRuns = 40;
constexpr int Records = 1000;

void writeStatus(const QString& folder, int number, int answered)
{
    const QDateTime now = QDateTime::currentDateTime();
    TRunStatus status;
    status.RunId = QStringLiteral("run%1").arg(number);
    status.LearnerName = QString::fromUtf8("Ученик %1 И. И.").arg(number);
    status.GroupNumber = QStringLiteral("101");
    status.Host = QStringLiteral("room-%1").arg(number);
    status.TestName = QString::fromUtf8("Физика");
    status.TestDigest = QStringLiteral("0123456789abcdef");
    status.Answered = answered;
    status.QuestionCount = 20;
    status.Started = now.addSecs(-600);
    status.LastAction = now;
    status.Written = now;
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

constexpr int WriterThreads = 10;
constexpr int RefreshesWatched = 15;
constexpr std::chrono::milliseconds WindowInterval{1000};

// The room's computers: each file is replaced once a second, at its own moment of the second.
class StatusWriters
{
public:
    StatusWriters(const QString& folder, int files)
    {
        QDir().mkpath(RunStatusFolder(folder));
        for (int number = 1; number <= files; ++number)
            writeStatus(folder, number, 0);
        for (int thread = 0; thread < WriterThreads; ++thread)
            threads_.emplace_back([this, folder, files, thread] { write(folder, files, thread); });
    }
    ~StatusWriters()
    {
        stopping_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    int Failures() const { return failures_; }

private:
    void write(const QString& folder, int files, int thread)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int second = 1; !stopping_; ++second) {
            for (int number = 1 + thread; number <= files && !stopping_; number += WriterThreads) {
                std::this_thread::sleep_until(start + std::chrono::seconds(second) +
                                              std::chrono::milliseconds(1000 * (number - 1) / files));
                try {
                    writeStatus(folder, number, second % 20);
                } catch (const std::exception&) {
                    ++failures_;
                }
            }
        }
    }

    std::atomic<bool> stopping_ = false;
    std::atomic<int> failures_ = 0;
    std::vector<std::thread> threads_;
};

// The room's lines in the log, counted and kept off the screen.
std::atomic<int> roomLogLines = 0;

void countRoomLines(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (message.contains(QStringLiteral("room")))
        ++roomLogLines;
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
}

struct WatchedRoom
{
    int FewestRows = 0;
    benchsupport::StallMeter::Stalls Stalls;
    int LogLines = 0;
    double ModelRefreshMs = 0;
    int WriteFailures = 0;
};

WatchedRoom watchRoom(const QString& written, const QString& read, int files, int sortColumn,
                      const std::string& phase)
{
    QDir(written).removeRecursively();
    WatchedRoom watched;
    StatusWriters writers(written, files);
    roomLogLines = 0;
    {
        RecordingShellOpener shell;
        TRoomForm form(read, shell, WindowInterval);
        form.GridRuns->sortByColumn(sortColumn, Qt::DescendingOrder);
        form.show();
        watched.FewestRows = files;
        QEventLoop loop;
        int refreshes = 0;
        // The first refresh fills the window, whose first layout is its opening's, not a refresh's: the
        // stalls are counted from a moment after it.
        QObject::connect(&form, &TRoomForm::Refreshed, &loop, [&] {
            watched.FewestRows = std::min(watched.FewestRows, form.GridRuns->model()->rowCount());
            if (++refreshes == 1)
                QTimer::singleShot(WindowInterval / 4, &loop, &QEventLoop::quit);
            if (refreshes == 1 + RefreshesWatched)
                loop.quit();
        });
        const auto bound = WindowInterval * RefreshesWatched * 3;
        QTimer::singleShot(bound, &loop, &QEventLoop::quit);
        loop.exec();
        benchsupport::StallMeter meter;
        meter.begin(phase.c_str());
        QTimer::singleShot(bound, &loop, &QEventLoop::quit);
        loop.exec();
        meter.end();
        watched.Stalls = meter.stallsOf(phase.c_str());
    }
    watched.LogLines = roomLogLines;
    TRoomModel model(read);
    model.Refresh();
    std::vector<double> refreshes;
    for (int round = 0; round < 5; ++round) {
        std::this_thread::sleep_for(WindowInterval);
        const Clock::time_point start = Clock::now();
        model.Refresh();
        refreshes.push_back(millisecondsSince(start));
    }
    watched.ModelRefreshMs = median(refreshes);
    watched.WriteFailures = writers.Failures();
    return watched;
}

void measureWithWriters(const QString& scratch)
{
    benchsupport::printRow("\n«Класс» every %lld ms, %d refreshes, status files replaced every second\n",
                           static_cast<long long>(WindowInterval.count()), RefreshesWatched);
    benchsupport::printRow("%-30s %6s %10s %11s %8s %7s %10s %10s %9s\n", "folder", "files", "fewest rows",
                           "longest ms", "p99 ms", "> 16 ms", "log lines", "refresh ms", "failures");
    const auto print = [](const std::string& place, int files, const WatchedRoom& watched) {
        benchsupport::printRow("%-30s %6d %10d %11.1f %8.1f %7d %10d %10.1f %9d\n", place.c_str(), files,
                               watched.FewestRows, watched.Stalls.Longest, watched.Stalls.P99,
                               watched.Stalls.Seen, watched.LogLines, watched.ModelRefreshMs,
                               watched.WriteFailures);
    };
    qInstallMessageHandler(&countRoomLines);
    // Each case in a folder of its own: another mount's listing of a folder may be some 20 s old, and
    // would show the files of the case before.
    const auto watchEach = [&](const char* place, const QString& written, const QString& read) {
        for (const int files : {30, 100, 300}) {
            const QString folder = QStringLiteral("/room-%1").arg(files);
            print(place, files, watchRoom(written + folder, read + folder, files, -1, place));
        }
        const QString folder = QStringLiteral("/room-sorted");
        print(std::string(place) + ", sorted", 300,
              watchRoom(written + folder, read + folder, 300, TRoomTable::LastAction, place));
    };
    watchEach("local", scratch, scratch);
    testsupport::TSshfsShare share(scratch, 2);
    if (!share.WhyNot().isEmpty())
        benchsupport::printRow("sshfs: skipped, %s\n", qUtf8Printable(share.WhyNot()));
    else
        watchEach("sshfs, another mount", share.Mount(0), share.Mount(1));
    qInstallMessageHandler(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir local;
    QStringList arguments = application.arguments().mid(1);
    const bool writersOnly = arguments.removeAll(QStringLiteral("--writers")) > 0;
    if (writersOnly) {
        measureWithWriters(local.path());
        return 0;
    }
    const QString parent = !arguments.isEmpty() ? arguments.first() : local.path();
    benchsupport::printRow("40 runs going and %d records in %s\n", Records, qUtf8Printable(parent));
    benchsupport::printRow("%-30s %6s %12s %12s %12s %12s\n", "records", "rows", "first ms", "unchanged ms",
                           "1 status ms", "1 record ms");
    for (const bool withLedger : {false, true})
        for (const bool ofToday : {true, false})
            measure(QDir(parent).filePath(QStringLiteral("room-bench")), ofToday,
                    withLedger ? QDir(local.path()).filePath(QStringLiteral("ledger")) : QString());
    if (!arguments.isEmpty())
        QDir(QDir(parent).filePath(QStringLiteral("room-bench"))).removeRecursively();
    measureWithWriters(local.path());
    return 0;
}

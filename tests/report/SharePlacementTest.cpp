// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include "report/ClassTable.h"
#include "report/ReportFile.h"
#include "report/ReportTemplate.h"
#include "report/RunJournal.h"
#include "system/OwnerMark.h"
#include "system/ProcessStart.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SshfsShare.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));
const char* const PlaceInto = "TESTIROVANIE_TEST_PLACE_INTO";
const char* const PlacedRun = "TESTIROVANIE_TEST_PLACED_RUN";

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TRunRecord recordOfRun(const QString& runId)
{
    TRunRecord record;
    record.TestName = u("Химия");
    record.LearnerName = u("Оборванный О.О.");
    record.GroupNumber = "202";
    record.ScoreText = "4,00";
    record.Score = 4.0;
    record.Started = QDateTime(QDate(2027, 1, 4), QTime(9, 15, 0));
    record.Ended = record.Started.addSecs(432);
    record.Host = QSysInfo::machineHostName();
    record.End = TRunEnd::Completed;
    record.Questions = {TQuestionOutcome::RightAtOnce};
    record.RunId = runId;
    return record;
}

// The program the trials kill: it places one run's report and record, as a run's end does, and says who it
// is first.
TEST(SharePlacement, DISABLED_PlacesOneRun)
{
    if (qEnvironmentVariableIsEmpty(PlaceInto))
        GTEST_SKIP() << "started only by AKillAtEveryStepLeavesNoFileCutShortAndTheRunOnce";
    const TOwnerMark self = ThisProgramsMark();
    std::printf("mark %lld %llu\n", static_cast<long long>(self.Pid),
                static_cast<unsigned long long>(self.StartTicks));
    std::fflush(stdout);
    const TRunRecord record = recordOfRun(qEnvironmentVariable(PlacedRun));
    WriteReportAndRecord(qEnvironmentVariable(PlaceInto), record.LearnerName,
                         u("<html>") + QString(4000, u'я') + u("</html>"), record);
    std::printf("placed\n");
}

// Where a trial kills the placing program: while the call, slowed by strace, is under way for the
// folder's `Occurrence`-th time (the record is placed first, then the report).
struct KillPoint
{
    const char* Name;
    const char* Call;
    int Occurrence;
};

int callsFor(const QString& straceLog, const char* call, const QString& folder)
{
    int count = 0;
    for (const QByteArray& line : testsupport::readBytes(straceLog).split('\n'))
        if (line.contains(QByteArray(" ") + call + "(") && line.contains(QFile::encodeName(folder)))
            ++count;
    return count;
}

// Files under a report's or a record's name that are not whole: empty, a record that does not read, or a
// report of another size than its record says.
QStringList filesCutShort(const QString& folder)
{
    QStringList cutShort;
    const QDir directory(folder);
    for (const QString& name : directory.entryList({u("Отчет_*")}, QDir::Files)) {
        const QString path = directory.filePath(name);
        if (QFileInfo(path).size() == 0) {
            cutShort << name;
            continue;
        }
        if (!name.endsWith(".json"))
            continue;
        const std::optional<TRunRecord> record = RunRecordFromJson(testsupport::readBytes(path), nullptr);
        const QFileInfo report(directory.filePath(record ? record->ReportFile : QString()));
        if (!record || (report.exists() && report.size() != record->ReportBytes))
            cutShort << name;
    }
    return cutShort;
}

int recordsOfRun(const QString& folder, const QString& runId)
{
    int count = 0;
    for (const QString& name : QDir(folder).entryList({"*.json"}, QDir::Files)) {
        const std::optional<TRunRecord> record =
            RunRecordFromJson(testsupport::readBytes(QDir(folder).filePath(name)), nullptr);
        count += record && record->RunId == runId ? 1 : 0;
    }
    return count;
}

// A share over sshfs cannot rename without replacing. A program killed at any step of placing a report
// and its record leaves no file cut short under their names, and the next start, from its journal, leaves
// the run exactly once, whole, as another computer of the room sees it too; the killed writer's temporary
// files go with the next write.
TEST(SharePlacement, AKillAtEveryStepLeavesNoFileCutShortAndTheRunOnce)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    testsupport::TSshfsShare share(testsupport::temporaryDirectory(), 2);
    if (!share.WhyNot().isEmpty())
        GTEST_SKIP() << share.WhyNot().toStdString();
    const KillPoint points[] = {
        {"claiming the record's name", "renameat2", 1},
        {"linking the record", "link", 1},
        {"removing the record's temporary name", "unlink", 1},
        {"claiming the report's name", "renameat2", 2},
        {"linking the report", "link", 2},
        {"removing the report's temporary name", "unlink", 2},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.Name);
        const QString trial = QString::fromLatin1(point.Call) + QString::number(point.Occurrence);
        const QString folder = share.Mount(0) + "/" + trial;
        const QString journals = testsupport::temporaryDirectory() + "/journals-" + trial;
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(journals));
        const QString runId = NewRunId();
        const QString straceLog = testsupport::temporaryDirectory() + "/strace-" + trial + ".log";

        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(PlaceInto, folder);
        environment.insert(PlacedRun, runId);
        writer.setProcessEnvironment(environment);
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(strace,
                     {"-f", "-qq", "-o", straceLog, "-e", QString("trace=") + point.Call, "-e", "signal=none",
                      "-e",
                      QString("inject=%1:delay_enter=1000000:when=%2").arg(point.Call).arg(point.Occurrence),
                      QFileInfo("/proc/self/exe").symLinkTarget(), "--gtest_also_run_disabled_tests",
                      "--gtest_filter=SharePlacement.DISABLED_PlacesOneRun"});
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray said;
        const auto markLine = [&said] {
            for (const QByteArray& line : said.split('\n'))
                if (line.startsWith("mark ") && said.contains(line + '\n'))
                    return line;
            return QByteArray();
        };
        while (markLine().isEmpty() && writer.waitForReadyRead(20000))
            said += writer.readAllStandardOutput();
        const QList<QByteArray> mark = markLine().split(' ');
        ASSERT_EQ(mark.size(), 3) << said.toStdString();
        // Whatever fails below, the writer does not outlive the trial.
        const std::unique_ptr<void, std::function<void(void*)>> killWriter(
            &writer, [pid = static_cast<pid_t>(mark[1].toLongLong())](void*) { ::kill(pid, SIGKILL); });
        static_cast<void>(testsupport::waitUntil(
            [&] {
                return callsFor(straceLog, point.Call, folder) >= point.Occurrence ||
                       writer.state() == QProcess::NotRunning;
            },
            "the writer at the call it is killed at"));
        ASSERT_GE(callsFor(straceLog, point.Call, folder), point.Occurrence);
        ASSERT_EQ(::kill(static_cast<pid_t>(mark[1].toLongLong()), SIGKILL), 0);
        ASSERT_TRUE(writer.waitForFinished(20000));
        EXPECT_FALSE((said + writer.readAllStandardOutput()).contains("\nplaced")) << "killed too late";

        EXPECT_EQ(filesCutShort(folder), QStringList{});

        const TRunJournalEntry journal{
            TOwnerMark{QSysInfo::machineHostName(), mark[1].toLongLong(), mark[2].toULongLong(), ThisBoot()},
            recordOfRun(runId), false};
        testsupport::writeBytes(journals + "/journal-killed.json", RunJournalToJson(journal));
        RecoverAbandonedRuns(journals, folder, testsupport::temporaryDirectory() + "/fallback-" + trial,
                             reportTemplateLines(), Russian);
        EXPECT_EQ(QDir(journals).entryList(QDir::Files), QStringList{});
        // As another computer of the room sees the folder through its own mount.
        const QString seenElsewhere = share.Mount(1) + "/" + trial;
        EXPECT_EQ(recordsOfRun(seenElsewhere, runId), 1);
        const std::optional<TRecordedRun> run = FindRecordedRun(seenElsewhere, u("Оборванный О.О."), runId);
        ASSERT_TRUE(run);
        EXPECT_TRUE(run->ReportWhole);
        EXPECT_EQ(filesCutShort(seenElsewhere), QStringList{});
        EXPECT_EQ(RebuildClassTable(folder, Russian).Records, 1);
        EXPECT_EQ(QDir(folder).entryList({".testirovanie-*"}, QDir::Files | QDir::Hidden), QStringList{});
    }
}

} // namespace

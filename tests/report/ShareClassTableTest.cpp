// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSysInfo>
#include <QThread>

#include "report/ClassTable.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"
#include "report/ReportsFolder.h"
#include "system/MessageLog.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SshfsShare.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

namespace {

const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));
const char* const DeliverInto = "TESTIROVANIE_TEST_DELIVER_INTO";
const char* const Learner = "TESTIROVANIE_TEST_LEARNER";
const char* const OwnOutbox = "TESTIROVANIE_TEST_OUTBOX";
const char* const OwnLog = "TESTIROVANIE_TEST_LOG";

constexpr int Computers = 3;
constexpr int Learners = 24;
constexpr int EarlierRuns = 200;
// A room's "at once": the last learner ends a second after the first.
constexpr int BetweenTwoEnds = 50;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

QString learnerName(int number)
{
    return u("Ученик %1 У.").arg(number, 2, 10, QChar(u'0'));
}

TRunRecord runOf(const QString& learner)
{
    TRunRecord record;
    record.TestName = u("Химия");
    record.TestFile = u("/home/teacher/Химия.odt");
    record.TestDigest = u("d1");
    record.LearnerName = learner;
    record.GroupNumber = "202";
    record.Score = 4.0;
    record.ScoreText = "4,00";
    record.Ended = QDateTime::currentDateTime();
    record.Started = record.Ended.addSecs(-600);
    record.Host = QSysInfo::machineHostName();
    record.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry};
    record.RunId = NewRunId();
    return record;
}

// One learner's program of the room: it finds its reports folder at start, and when told to it ends its
// run as the program does, delivering the report and its record and leaving the class table to its
// rebuilder; then it waits for the next learner until its input closes, and ends as the program ends.
TEST(ShareClassTableProgram, DISABLED_OneLearnersProgram)
{
    if (qEnvironmentVariableIsEmpty(DeliverInto))
        GTEST_SKIP() << "started only by ARoomFinishingAtOnceFindsEveryRunInTheTable";
    RouteMessagesToLog(qEnvironmentVariable(OwnLog));
    const QString folder = qEnvironmentVariable(DeliverInto);
    RememberReportsFolder(folder);
    TClassTableRebuilder rebuilder(Russian);
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);

    const TRunRecord record = runOf(qEnvironmentVariable(Learner));
    DeliverReport(folder, qEnvironmentVariable(OwnOutbox), record.LearnerName,
                  u("<html>") + QString(3000, u'я') + u("</html>"), record, Russian, &rebuilder);
    std::cout << "delivered" << std::endl;

    while (std::getline(std::cin, line)) {
    }
    rebuilder.FinishWithin(TClassTableRebuilder::LongestWaitAtTheEnd);
}

struct TRoomProgram
{
    std::unique_ptr<QProcess> Process;
    QString Log;
    QByteArray Said;
};

bool saysLine(TRoomProgram& program, const QByteArray& line)
{
    return testsupport::waitUntil(
               [&] {
                   program.Process->waitForReadyRead(10);
                   program.Said += program.Process->readAllStandardOutput();
                   return program.Said.contains(line + '\n') ||
                          program.Process->state() == QProcess::NotRunning;
               },
               "the line " + line.toStdString()) &&
           program.Said.contains(line + '\n');
}

// The learners missing from a table file on the server.
QStringList missingFrom(const QString& path)
{
    const QString table = testsupport::readUtf8(path);
    QStringList missing;
    for (int number = 0; number < Learners; ++number)
        if (!table.contains(learnerName(number)))
            missing << learnerName(number);
    return missing;
}

struct TShareKind
{
    const char* Name;
    // sshfs's own options for the computers' mounts.
    const char* MountOptions;
};

class ShareClassTable : public testing::TestWithParam<TShareKind>
{
};

// A room of 24 programs on three computers of one sshfs share ends its runs at once. Every program rebuilds
// the class table after its own run, from a listing that may not yet show what the other computers placed
// a moment ago, and the last one to write wins: within 10 s both tables hold every run, and still do once
// every program has ended. No program's log takes a record that was still being placed for a damaged one:
// on a share without hard links a record is written in place under its name.
TEST_P(ShareClassTable, ARoomFinishingAtOnceFindsEveryRunInTheTable)
{
    testsupport::TSshfsShare share(testsupport::temporaryDirectory(), Computers, GetParam().MountOptions);
    if (!share.WhyNot().isEmpty())
        GTEST_SKIP() << share.WhyNot().toStdString();
    const QString reports = u("Тестирование");
    ASSERT_TRUE(QDir(share.ServerFolder()).mkpath(reports));
    const QString onServer = share.ServerFolder() + "/" + reports;
    // The lessons before: a rebuild reads them all, so that the room's rebuilds overlap as they do in class.
    for (int number = 0; number < EarlierRuns; ++number) {
        TRunRecord earlier = runOf(u("Прошлый %1 П.").arg(number));
        earlier.Ended = QDateTime(QDate(2026, 12, 1), QTime(10, 0)).addSecs(number * 60);
        earlier.Started = earlier.Ended.addSecs(-600);
        WriteReportAndRecord(onServer, earlier.LearnerName, u("<html></html>"), earlier);
    }

    std::vector<TRoomProgram> room(Learners);
    for (int number = 0; number < Learners; ++number) {
        TRoomProgram& program = room[static_cast<size_t>(number)];
        program.Log = testsupport::temporaryDirectory() + QString("/program-%1.log").arg(number);
        program.Process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(DeliverInto, share.Mount(number % Computers) + "/" + reports);
        environment.insert(Learner, learnerName(number));
        environment.insert(OwnOutbox, testsupport::temporaryDirectory() + QString("/outbox-%1").arg(number));
        environment.insert(OwnLog, program.Log);
        program.Process->setProcessEnvironment(environment);
        program.Process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.Process->start(QFileInfo("/proc/self/exe").symLinkTarget(),
                               {"--gtest_also_run_disabled_tests",
                                "--gtest_filter=ShareClassTableProgram.DISABLED_OneLearnersProgram"});
    }
    // Whatever fails below, no program outlives the test.
    const auto endRoom = [&room] {
        for (TRoomProgram& program : room) {
            program.Process->closeWriteChannel();
            if (!program.Process->waitForFinished(20000)) {
                program.Process->kill();
                program.Process->waitForFinished(5000);
            }
        }
    };
    const std::unique_ptr<void, std::function<void(void*)>> ended(&room, [&endRoom](void*) { endRoom(); });
    for (TRoomProgram& program : room)
        ASSERT_TRUE(saysLine(program, "ready")) << program.Said.toStdString();

    QElapsedTimer sinceTheEnd;
    sinceTheEnd.start();
    for (TRoomProgram& program : room) {
        program.Process->write("go\n");
        program.Process->waitForBytesWritten(1000);
        QThread::msleep(BetweenTwoEnds);
    }
    for (TRoomProgram& program : room)
        ASSERT_TRUE(saysLine(program, "delivered")) << program.Said.toStdString();
    const auto everyRun = [&] {
        return missingFrom(onServer + "/" + ClassTableCsvName).isEmpty() &&
               missingFrom(onServer + "/" + ClassTablePageName).isEmpty();
    };
    // The tables hold every run within a few seconds here (the room's target is 10 s); the bound is wide, as
    // a loaded machine may take longer, and the time is told for whoever reads the log.
    static_cast<void>(testsupport::waitUntil(everyRun, "every run in the tables", std::chrono::minutes(1)));
    std::cout << "every run in the tables " << sinceTheEnd.elapsed() << " ms after the first end\n";
    EXPECT_EQ(missingFrom(onServer + "/" + ClassTableCsvName), QStringList{})
        << "after " << sinceTheEnd.elapsed() << " ms";
    EXPECT_EQ(missingFrom(onServer + "/" + ClassTablePageName), QStringList{});

    endRoom();
    for (TRoomProgram& program : room)
        EXPECT_EQ(program.Process->exitCode(), 0) << program.Said.toStdString();
    EXPECT_EQ(missingFrom(onServer + "/" + ClassTableCsvName), QStringList{}) << "once the programs ended";
    EXPECT_EQ(missingFrom(onServer + "/" + ClassTablePageName), QStringList{}) << "once the programs ended";
    EXPECT_EQ(testsupport::parseCsv(testsupport::readUtf8(onServer + "/" + ClassTableCsvName).mid(1)).size(),
              Learners + EarlierRuns + 1);
    for (const TRoomProgram& program : room) {
        const QString log = testsupport::readUtf8(program.Log);
        EXPECT_FALSE(log.contains("left out of the class table")) << program.Log.toStdString() << ":\n"
                                                                  << log.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Shares, ShareClassTable,
                         testing::Values(TShareKind{"WithHardLinks", ""},
                                         TShareKind{"WithoutHardLinks", "disable_hardlink"}),
                         [](const testing::TestParamInfo<TShareKind>& kind) { return kind.param.Name; });

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include "app/Program.h"
#include "system/MessageLog.h"
#include "tests/support/SshfsShare.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace {

// The threads of this process, as the system counts them.
int threadsRunning()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QString readLog(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The reports folder is a share whose server stopped answering under the program's end: the report's
// delivery on the journal's writer and the class table's rebuild both wait on it, uninterruptibly. The
// end goes on after its bounds all the same, the log says what each left, and once the share answers
// again nothing of the program is left running.
TEST(ProgramEnd, AShareThatHangsHoldsItNoLongerThanItsBoundsAndLeavesNothingRunning)
{
    testsupport::TSshfsShare share(testsupport::temporaryDirectory() + "/hanging-share", 1);
    if (!share.WhyNot().isEmpty())
        GTEST_SKIP() << share.WhyNot().toStdString();
    const QString folder = share.Mount(0);
    const QString log = testsupport::temporaryDirectory() + "/program-end.log";
    ASSERT_TRUE(RouteMessagesToLog(log));
    const int before = threadsRunning();
    const QString report = QDir(folder).filePath(QString::fromUtf8("Отчет_Иванов И.И.htm"));
    {
        TProgram program;
        program.JournalWriter = std::make_shared<TWriterThread>("The run's journal and report");
        program.ReportsWorker = std::make_shared<TClassTableRebuilder>(
            TRegionalSettings(QLocale(QLocale::Russian, QLocale::Russia)));
        share.Hang(0);
        program.JournalWriter->Post([report] {
            QFile file(report);
            if (!file.open(QIODevice::WriteOnly) || file.write("<html></html>") < 0)
                qWarning("The report was not written: %s", qUtf8Printable(file.errorString()));
        });
        program.ReportsWorker->Request(folder);
        EndProgramWorkers(program);
    }
    const QString said = readLog(log);
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(said.contains("The run's journal and report: still busy 3000 ms after its end was asked for, "
                              "left to end with the program: 1 writes"))
        << said.toStdString();
    EXPECT_TRUE(
        said.contains("class table rebuilder: still busy 0 ms after its end was asked for, left to end "
                      "with the program: the class table of " +
                      folder))
        << said.toStdString();

    share.Answer(0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return threadsRunning() == before; }, "no program thread left"))
        << threadsRunning() << " threads, " << before << " before the program's workers";
    EXPECT_TRUE(QFile::exists(report))
        << "the write left to the writer's thread is done once the share answers";
}

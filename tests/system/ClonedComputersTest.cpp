// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "system/AtomicFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace {

const char* const SharedFolder = "TESTIROVANIE_TEST_SHARED_FOLDER";
const char* const GoOn = "TESTIROVANIE_TEST_GO_ON";
const QByteArray HeldContent(100000, 'x');

// A computer's writer that has its file written beside the name and waits, before it takes the name, until
// the test lets it go on.
TEST(ClonedComputers, DISABLED_WriterHeldBeforeItsFileTakesItsName)
{
    if (qEnvironmentVariableIsEmpty(SharedFolder))
        GTEST_SKIP() << "started only by ATemporaryFileOfAComputerOfTheSameHostNameIsNeverTakenForAbandoned";
    TFileCalls calls = SystemFileCalls();
    calls.RenameNoReplace = [](const char* from, const char* to) {
        std::printf("held\n");
        std::fflush(stdout);
        const QString go = qEnvironmentVariable(GoOn);
        EXPECT_TRUE(testsupport::waitUntil([&] { return QFile::exists(go); }, "the signal to go on"));
        return SystemFileCalls().RenameNoReplace(from, to);
    };
    ASSERT_TRUE(WriteNewFile(qEnvironmentVariable(SharedFolder) + "/held.txt", HeldContent, calls));
    std::printf("placed\n");
}

// Another computer's writer: its first write into the folder looks for abandoned temporary files there.
TEST(ClonedComputers, DISABLED_WriterOfAnotherComputer)
{
    if (qEnvironmentVariableIsEmpty(SharedFolder))
        GTEST_SKIP() << "started only by ATemporaryFileOfAComputerOfTheSameHostNameIsNeverTakenForAbandoned";
    ASSERT_TRUE(WriteNewFile(qEnvironmentVariable(SharedFolder) + QString("/clone-%1.txt").arg(::getpid()),
                             "written"));
    std::printf("placed\n");
}

struct Computer
{
    const char* Name;
    bool OwnBoot; // its boot id differs too, as on a cloned computer; else only the process namespace does
};

// Starts `test` of this program as a computer named "klass-07": in process and host-name namespaces of
// its own (and, given `bootFile`, a boot id of its own).
void startComputer(QProcess& computer, const QString& test, const QString& bootFile)
{
    computer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    computer.start(QStringLiteral("unshare"),
                   {"--uts", "--pid", "--fork", "--mount-proc", "sh", "-c",
                    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the script is one argument.
                    "hostname klass-07 && { [ -z \"$1\" ] || mount --bind \"$1\" "
                    "/proc/sys/kernel/random/boot_id; } && shift && exec \"$@\"",
                    "sh", bootFile, QFileInfo("/proc/self/exe").symLinkTarget(),
                    "--gtest_also_run_disabled_tests", "--gtest_filter=ClonedComputers." + test});
}

// Computers installed from one image share their host name. A writer whose temporary file is waiting for
// its name is alive on its own computer, whatever its process id means here: another computer's first
// write into the shared folder leaves the file alone, and the writer places it.
TEST(ClonedComputers, ATemporaryFileOfAComputerOfTheSameHostNameIsNeverTakenForAbandoned)
{
    if (::getuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
        GTEST_SKIP() << "namespaces of the test's own need root and unshare";
    const Computer computers[] = {{"of one boot, in another process namespace", false},
                                  {"cloned: another boot as well", true}};
    for (const Computer& computer : computers) {
        SCOPED_TRACE(computer.Name);
        const QString base =
            testsupport::temporaryDirectory() + "/" + (computer.OwnBoot ? "clone" : "namespace");
        const QString folder = base + "/shared";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString go = base + "/go";
        QString bootFile;
        if (computer.OwnBoot) {
            bootFile = base + "/boot_id";
            QFile boot(bootFile);
            ASSERT_TRUE(boot.open(QIODevice::WriteOnly));
            boot.write("0badc0de-0000-4000-8000-000000000007\n");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(SharedFolder, folder);
        environment.insert(GoOn, go);

        QProcess held;
        held.setProcessEnvironment(environment);
        startComputer(held, "DISABLED_WriterHeldBeforeItsFileTakesItsName", {});
        QByteArray heldSaid;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                held.waitForReadyRead(50);
                heldSaid += held.readAllStandardOutput();
                return heldSaid.contains("\nheld\n") || held.state() == QProcess::NotRunning;
            },
            "the held writer's word"));
        ASSERT_TRUE(heldSaid.contains("\nheld\n")) << heldSaid.toStdString();
        const QStringList waiting =
            QDir(folder).entryList({".testirovanie-klass-07-*"}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(waiting.size(), 1);

        QProcess other;
        other.setProcessEnvironment(environment);
        startComputer(other, "DISABLED_WriterOfAnotherComputer", bootFile);
        ASSERT_TRUE(other.waitForFinished(20000));
        EXPECT_TRUE(other.readAllStandardOutput().contains("\nplaced\n"));
        EXPECT_EQ(QDir(folder).entryList({".testirovanie-klass-07-*"}, QDir::Files | QDir::Hidden), waiting);

        QFile(go).open(QIODevice::WriteOnly);
        ASSERT_TRUE(held.waitForFinished(20000));
        EXPECT_TRUE((heldSaid + held.readAllStandardOutput()).contains("\nplaced\n"));
        QFile placed(folder + "/held.txt");
        ASSERT_TRUE(placed.open(QIODevice::ReadOnly));
        EXPECT_EQ(placed.readAll(), HeldContent);
        EXPECT_EQ(QDir(folder).entryList({".testirovanie-*"}, QDir::Files | QDir::Hidden), QStringList{});
    }
}

} // namespace

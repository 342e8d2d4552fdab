// SPDX-License-Identifier: GPL-3.0-or-later
// The leaving of the test window counted as a learner makes it, under a real X server with a window
// manager: another program's window raised with xdotool is a leaving, a box of the program's own is not.
// The test starts its own Xvfb and openbox on a free display, and skips, saying so, where they are missing.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include "tests/support/QtPrinters.h"
#include "tests/support/XSession.h"

namespace {

struct XDesk : testing::Test
{
    XSession session;
    QProcessEnvironment& environment = session.environment;
    QProcess* probe = nullptr;

    void SetUp() override
    {
        for (const char* program : {"Xvfb", "openbox", "xdotool"})
            if (QStandardPaths::findExecutable(program).isEmpty())
                GTEST_SKIP() << program << " is missing (scripts/install-deps.sh installs it)";
        QString failure;
        ASSERT_TRUE(session.startX(&failure)) << failure.toStdString();
        start("openbox", {});
        QThread::msleep(500);
    }

    QProcess* start(const QString& program, const QStringList& arguments)
    {
        QProcess* process = session.start(program, arguments);
        EXPECT_EQ(process->state(), QProcess::Running) << program.toStdString();
        return process;
    }

    QString xdotool(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start("xdotool", arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    void activate(const QString& title)
    {
        // The search waits until a window of that title is visible. It may print several window
        // ids, one to a line, and the first is taken.
        const QString window =
            xdotool({"search", "--sync", "--onlyvisible", "--name", title}).split('\n').value(0);
        ASSERT_FALSE(window.isEmpty()) << title.toStdString();
        xdotool({"windowactivate", "--sync", window});
    }

    QString ask(const QString& command)
    {
        probe->write((command + "\n").toUtf8());
        probe->waitForBytesWritten(2000);
        QElapsedTimer waited;
        waited.start();
        // Waits for a whole line, not just for some bytes. After ten seconds without one the
        // result is an empty string, which fails the caller's comparison.
        while (!probe->canReadLine() && waited.elapsed() < 10000)
            probe->waitForReadyRead(100);
        return QString::fromUtf8(probe->readLine()).trimmed();
    }

    // Asks for the status until it says `expected`, for a few seconds.
    QString statusBecoming(const QString& expected)
    {
        QString status;
        QElapsedTimer waited;
        waited.start();
        do {
            status = ask("status");
            if (status.startsWith(expected))
                break;
            QThread::msleep(100);
        } while (waited.elapsed() < 5000);
        // On a timeout this is the last status seen, so the failure message shows where the probe
        // stood.
        return status;
    }
};

TEST_F(XDesk, AnotherProgramsWindowRaisedIsALeavingAndABoxOfOurOwnIsNot)
{
    start(FOCUS_LOSS_PROBE, {"--other"});
    xdotool({"search", "--sync", "--onlyvisible", "--name", "other-window"});
    probe = start(FOCUS_LOSS_PROBE, {});
    ASSERT_TRUE(probe->waitForReadyRead(20000));
    ASSERT_EQ(QString::fromUtf8(probe->readLine()).trimmed(), "ready");
    activate("probe-test-window");
    // The poll compares the beginning of the line, the check the whole of it: no time may have
    // been counted yet either.
    EXPECT_EQ(statusBecoming("losses=0 away=0"), "losses=0 away=0 seconds=0");

    activate("other-window");
    EXPECT_TRUE(statusBecoming("losses=1 away=1").startsWith("losses=1 away=1"));
    // Time away for the seconds to count. At least 2 are expected below, and up to 10 are allowed
    // for a slow machine.
    QThread::msleep(1600);
    activate("probe-test-window");
    const QString back = statusBecoming("losses=1 away=0");
    EXPECT_TRUE(back.startsWith("losses=1 away=0")) << back.toStdString();
    const int seconds = QRegularExpression("seconds=(\\d+)").match(back).captured(1).toInt();
    EXPECT_GE(seconds, 2);
    EXPECT_LE(seconds, 10);

    // A box of the program's own takes the focus from the test window: no leaving.
    EXPECT_EQ(ask("box"), "shown");
    // A plain pause, because the status is already the expected one and polling would return at
    // once, before a wrongly counted leaving could show.
    QThread::msleep(800);
    EXPECT_TRUE(ask("status").startsWith("losses=1 away=0"));
    EXPECT_EQ(ask("closebox"), "closed");
    QThread::msleep(300);

    activate("other-window");
    EXPECT_TRUE(statusBecoming("losses=2 away=1").startsWith("losses=2 away=1"));
    activate("probe-test-window");
    const QString twice = statusBecoming("losses=2 away=0");
    const int total = QRegularExpression("seconds=(\\d+)").match(twice).captured(1).toInt();
    // The window is back, so the total no longer grows between the two questions. A total of 4
    // makes the expected line "2 раза, всего 0:00:04".
    EXPECT_EQ(ask("line"), QStringLiteral("2 раза, всего 0:00:0%1").arg(total))
        << "the report's line, as the record has it";
    EXPECT_EQ(ask("quit"), "bye");
    EXPECT_TRUE(probe->waitForFinished(5000));
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include "system/MessageLog.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

// The diagnostics of a program started from the desktop reach its log in the user's state directory,
// which only its owner reads, and never standard error, which the desktop throws away.
TEST(MessageLog, DiagnosticsGoToTheProgramsLogInTheStateDirectory)
{
    const QString state = testsupport::temporaryDirectory() + "/state";
    const testsupport::ScopedEnvironment stateHome("XDG_STATE_HOME", state);
    EXPECT_EQ(StateLogPath("testirovanie.log"), state + "/testirovanie/testirovanie.log");

    ASSERT_TRUE(RouteMessagesToStateLog("testirovanie.log"));
    qWarning("The office did not answer: %s", "Посмотрите");
    qInstallMessageHandler(nullptr);

    const QString log = testsupport::readUtf8(state + "/testirovanie/testirovanie.log");
    EXPECT_TRUE(log.contains(QString("[%1] warning: The office did not answer: Посмотрите\n")
                                 .arg(QCoreApplication::applicationPid())))
        << log.toStdString();
    EXPECT_EQ(QFileInfo(state + "/testirovanie").permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// A log grown past a megabyte is kept once beside the new one, so that a room's months of use fill no disk.
TEST(MessageLog, ALogPastAMegabyteIsKeptOnceAndStartedAnew)
{
    const QString state = testsupport::temporaryDirectory() + "/rotated";
    const testsupport::ScopedEnvironment stateHome("XDG_STATE_HOME", state);
    ASSERT_TRUE(QDir().mkpath(state + "/testirovanie"));
    const QString path = state + "/testirovanie/testirovanie.log";
    testsupport::writeBytes(path + ".1", "the oldest\n");
    testsupport::writeBytes(path, QByteArray(1024 * 1024 + 1, 'x'));

    ASSERT_TRUE(RouteMessagesToStateLog("testirovanie.log"));
    qWarning("after the rotation");
    qInstallMessageHandler(nullptr);

    EXPECT_EQ(QFileInfo(path + ".1").size(), 1024 * 1024 + 1);
    EXPECT_TRUE(testsupport::readUtf8(path).endsWith("warning: after the rotation\n"));
}

// Where the state directory cannot be made, the diagnostics stay on standard error.
TEST(MessageLog, NoStateDirectoryLeavesTheDiagnosticsOnStandardError)
{
    const QString state = testsupport::temporaryDirectory() + "/a-file";
    testsupport::writeBytes(state, "not a folder");
    const testsupport::ScopedEnvironment stateHome("XDG_STATE_HOME", state);
    EXPECT_FALSE(RouteMessagesToStateLog("testirovanie.log"));
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "docserver/LibreOfficeWordApplication.h"
#include "tests/support/TestEnvironment.h"
#include "system/OwnerMark.h"
#include "system/ProcessStart.h"

namespace {

pid_t finishedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

QString makeProfile(const QString& parent, const QString& name, const QByteArray& owner)
{
    const QString profile = parent + "/" + name;
    QDir().mkpath(profile + "/user");
    QFile mark(profile + "/testirovanie-owner");
    EXPECT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write(owner);
    return profile;
}

QByteArray markOf(const QString& host, pid_t pid, std::optional<uint64_t> start = std::nullopt)
{
    TOwnerMark mark;
    mark.Host = host;
    mark.Pid = pid;
    mark.StartTicks = start ? *start : ProcessStartTicks(pid).value_or(0);
    return OwnerMarkText(mark);
}

// A program killed outright leaves its office's profile behind; the next start removes it, and leaves
// alone the profiles of programs that still run and of other computers that share the home.
TEST(AbandonedProfile, RemovedWhenTheNextOfficeStartsOnlyWhenItsOwnerIsSurelyGone)
{
    const QString parent = testsupport::temporaryDirectory() + "/private";
    const QString host = ThisProgramsMark().Host;
    const struct
    {
        const char* name;
        QByteArray owner;
        bool removed;
    } cases[] = {
        {"gone01", markOf(host, finishedProcess(), 1), true},
        {"live01", markOf(host, getppid()), false},
        // A process id reused by a process that started at another moment: the owner is gone.
        {"reused", markOf(host, getppid(), ProcessStartTicks(getppid()).value_or(0) + 1), true},
        {"other1", markOf("another-computer-of-the-room", finishedProcess(), 1), false},
        // A mark that names no computer (an older program's) is nobody's to guess at.
        {"pidonly", QByteArray::number(finishedProcess()), false},
    };
    for (const auto& c : cases)
        makeProfile(parent, QString("libreoffice-") + c.name, c.owner);
    const QString unrelated = makeProfile(parent, "reports", markOf(host, finishedProcess(), 1));

    TLibreOfficeSettings settings;
    settings.profileParent = parent;
    TLibreOfficeWordApplication wordApp(settings);
    wordApp.Connect();

    for (const auto& c : cases)
        EXPECT_EQ(QDir(parent + "/libreoffice-" + c.name).exists(), !c.removed) << c.name;
    EXPECT_TRUE(QDir(unrelated).exists());
    wordApp.Disconnect();
}

} // namespace

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "docserver/LibreOfficeWordApplication.h"
#include "tests/support/TestEnvironment.h"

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

// A program killed outright leaves its office's profile behind; the next start removes it, and leaves
// alone the profiles of programs that still run.
TEST(AbandonedProfile, RemovedWhenTheNextOfficeStarts)
{
    const QString parent = testsupport::temporaryDirectory() + "/private";
    const QString abandoned =
        makeProfile(parent, "libreoffice-gone01", QByteArray::number(finishedProcess()));
    const QString running = makeProfile(parent, "libreoffice-live01", QByteArray::number(getppid()));
    const QString unrelated = makeProfile(parent, "reports", QByteArray::number(finishedProcess()));

    TLibreOfficeSettings settings;
    settings.profileParent = parent;
    TLibreOfficeWordApplication wordApp(settings);
    wordApp.Connect();

    EXPECT_FALSE(QDir(abandoned).exists());
    EXPECT_TRUE(QDir(running).exists());
    EXPECT_TRUE(QDir(unrelated).exists());
    wordApp.Disconnect();
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "system/OwnerMark.h"
#include "system/PrivateDirectory.h"

namespace {

// Checks two kinds of directory that the program keeps for itself, on the real file system. The
// fixture's tests cover the one cache folder, which PreparePrivateDirectory creates or tightens to
// mode 0700, or refuses with an exception. The others cover the directories made anew at each
// call, whose owner's mark tells RemoveAbandonedProgramDirectories what to delete. State passes
// between tests through the disk and the environment, so the fixture clears its folder before each
// test and SavedVariable puts a changed variable back.
class PrivateDirectory : public testing::Test
{
protected:
    void SetUp() override
    {
        cacheHome = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"));
        // The steps below delete recursively, so a cache folder outside the tests' temporary
        // directory stops the test here, before anything is removed.
        ASSERT_TRUE(cacheHome.startsWith(testsupport::temporaryDirectory()));
        expected = cacheHome + "/testirovanie";
        // An earlier test may leave a plain file at this path or a directory: the first call
        // clears a file or a link, the second a directory with its contents.
        QFile::remove(expected);
        QDir(expected).removeRecursively();
    }

    static mode_t modeOf(const QString& path)
    {
        // lstat describes the path itself, so a link is not mistaken for the directory it points
        // to. The mask drops the file type and keeps the permission bits: 040700 becomes 0700.
        struct stat status = {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
        return status.st_mode & 07777;
    }

    QString cacheHome;
    QString expected;
};

TEST_F(PrivateDirectory, IsCreatedForItsOwnerOnly)
{
    // A umask of 0 takes nothing away from the mode asked for, so 0700 has to come from the
    // function and not from the caller's mask.
    const mode_t previous = ::umask(0);
    const QString path = PreparePrivateDirectory();
    ::umask(previous);
    EXPECT_EQ(path, expected + "/");
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(modeOf(expected), static_cast<mode_t>(0700));
    EXPECT_EQ(PreparePrivateDirectory(), path);
}

TEST_F(PrivateDirectory, AnExistingOneIsTightened)
{
    ASSERT_TRUE(QDir().mkpath(expected));
    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0755), 0);
    QFile report(expected + "/report.htm");
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.close();

    EXPECT_EQ(PreparePrivateDirectory(), expected + "/");
    EXPECT_EQ(modeOf(expected), static_cast<mode_t>(0700));
    EXPECT_TRUE(QFile::exists(expected + "/report.htm"));
}

TEST_F(PrivateDirectory, RefusesWhatIsNotItsOwnFolder)
{
    // The link leads to a real directory, so a check that followed links would accept it.
    const QString elsewhere = testsupport::temporaryDirectory() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, expected));
    EXPECT_THROW(PreparePrivateDirectory(), std::runtime_error);
    QFile::remove(expected);

    QFile plain(expected);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_THROW(PreparePrivateDirectory(), std::runtime_error);
}

} // namespace

namespace {

mode_t modeOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Restores an environment variable when the test ends.
struct SavedVariable
{
    // qgetenv gives an empty array for an unset variable and for an empty one, so whether it was
    // set is kept apart. The name is held as a pointer and must outlive the object, as a string
    // literal does.
    explicit SavedVariable(const char* name)
        : name(name), value(qgetenv(name)), set(qEnvironmentVariableIsSet(name))
    {
    }
    ~SavedVariable()
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    const char* name;
    QByteArray value;
    bool set;
};

TEST(ProgramDirectory, EachProgramGetsAnOwnerOnlyDirectoryOfItsOwnWithOrWithoutARuntimeDirectory)
{
    SavedVariable runtime("XDG_RUNTIME_DIR");
    for (const bool withRuntimeDirectory : {true, false}) {
        SCOPED_TRACE(withRuntimeDirectory);
        // The pass without the variable comes last because it stays unset from here on;
        // runtime.value still holds the old text.
        if (!withRuntimeDirectory)
            qunsetenv("XDG_RUNTIME_DIR");
        const QString first = PrepareProgramDirectory();
        const QString second = PrepareProgramDirectory();
        EXPECT_NE(first, second);
        // The second form is a prefix of the directory's own name, not a parent folder, so it ends
        // without a slash.
        const QString parent = withRuntimeDirectory ? QString::fromLocal8Bit(runtime.value) + "/testirovanie/"
                                                    : QDir::tempPath() + "/testirovanie-run-";
        EXPECT_TRUE(first.startsWith(parent)) << first.toStdString();
        EXPECT_EQ(modeOf(first), mode_t(S_IRWXU));
        EXPECT_TRUE(QFile::exists(first + "testirovanie-owner"));
        RemoveProgramDirectory(first);
        RemoveProgramDirectory(second);
        EXPECT_FALSE(QDir(first).exists());
        EXPECT_FALSE(QDir(second).exists());
    }
}

TEST(ProgramDirectory, AStartRemovesOnlyTheDirectoriesOfProgramsOfThisComputerThatAreGone)
{
    // Overwrites the mark that PrepareProgramDirectory left. The boot stays this one, so the cases
    // differ just in host, process id and start.
    const auto markAs = [](const QString& directory, const QString& host, qint64 pid, quint64 start) {
        QFile mark(directory + "testirovanie-owner");
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mark.write(OwnerMarkText(TOwnerMark{host, pid, start, ThisBoot()}));
    };
    const TOwnerMark self = ThisProgramsMark();
    // Once waited for, the child is gone, and its id stands for a program that has ended.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);

    const QString live = PrepareProgramDirectory();
    const QString killed = PrepareProgramDirectory();
    markAs(killed, self.Host, child, 1);
    const QString reused = PrepareProgramDirectory();
    // The id is alive, being this process's own, but the start is one tick off, as when an old id
    // is given to a new process.
    markAs(reused, self.Host, self.Pid, self.StartTicks + 1);
    const QString otherComputer = PrepareProgramDirectory();
    markAs(otherComputer, "another-computer-of-the-room", child, 1);

    // The two are killed and reused. The other computer's directory stays although its id is dead
    // here, since that says nothing about a process on another host.
    EXPECT_EQ(RemoveAbandonedProgramDirectories(), 2);
    EXPECT_TRUE(QDir(live).exists());
    EXPECT_FALSE(QDir(killed).exists());
    EXPECT_FALSE(QDir(reused).exists())
        << "a live process id that started at another moment is not the owner";
    EXPECT_TRUE(QDir(otherComputer).exists());
    RemoveProgramDirectory(live);
    RemoveProgramDirectory(otherComputer);
}

} // namespace

/*
 * Checks that PreparePrivateDirectory gives a folder in the user's cache that only its owner can
 * enter, and throws when something else stands at that path. Each test starts with the path empty,
 * puts there what it needs, and then looks at the result and at the mode bits on the disk.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "toolkit/PrivateDirectory.h"

namespace {

class PrivateDirectory : public testing::Test
{
protected:
    void SetUp() override
    {
        cacheHome = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"));
        // Comes before the removals below: if the variable pointed outside the tests' folder, they
        // would delete a real cache.
        ASSERT_TRUE(cacheHome.startsWith(testsupport::temporaryDirectory()));
        expected = cacheHome + "/testirovanie";
        // The order matters. A link or plain file left by an earlier test goes first, so the
        // recursive removal meets a real folder or nothing and does not work through a link.
        QFile::remove(expected);
        QDir(expected).removeRecursively();
    }

    // Uses lstat, so a link would show its own mode and not its target's. The mask keeps the
    // set-id and sticky bits along with the permissions.
    static mode_t modeOf(const QString& path)
    {
        struct stat status = {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
        return status.st_mode & 07777;
    }

    QString cacheHome;
    QString expected;
};

TEST_F(PrivateDirectory, IsCreatedForItsOwnerOnly)
{
    // With no mask in force, 0700 can only come from the function itself. The old mask is put back
    // at once, since it belongs to the whole process.
    const mode_t previous = ::umask(0);
    const QString path = PreparePrivateDirectory();
    ::umask(previous);
    EXPECT_EQ(path, expected + "/");
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(modeOf(expected), static_cast<mode_t>(0700));
    // A second call accepts the folder the first one made.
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
    // Tightening changes the mode in place; the folder is not emptied or made anew.
    EXPECT_TRUE(QFile::exists(expected + "/report.htm"));
}

TEST_F(PrivateDirectory, RefusesWhatIsNotItsOwnFolder)
{
    const QString elsewhere = testsupport::temporaryDirectory() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The link leads to a real folder, so a check that followed links would accept it.
    ASSERT_TRUE(QFile::link(elsewhere, expected));
    EXPECT_THROW(PreparePrivateDirectory(), std::runtime_error);
    QFile::remove(expected);

    QFile plain(expected);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_THROW(PreparePrivateDirectory(), std::runtime_error);
}

} // namespace

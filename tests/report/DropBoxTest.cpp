// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "report/ClassTable.h"
#include "report/Outbox.h"
#include "report/ReportsFolder.h"
#include "report/RunStatus.h"
#include "report/RunStatusWriter.h"
#include "room/RoomModel.h"
#include "system/AtomicFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

// A reports folder that learners may only drop files into (mode 3733, the teacher's group handed down),
// tried with accounts made for the test: two learners and a teacher.
namespace {

const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));

// True only if the program ran to a normal end with code 0. waitForFinished also gives false when
// the program could not be started or takes over 30 seconds. Arguments are passed as they are,
// with no shell between.
bool run(const QStringList& command)
{
    QProcess process;
    process.start(command.front(), command.mid(1));
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Zero is root's own ID, so an entry that has not been filled in would leave runAs with root's
// rights. SetUp fills all three before the first child runs.
struct TAccount
{
    uid_t Uid = 0;
    gid_t Gid = 0;
};

// Runs `body` in a child process under `account`; its result is the child's exit code (0: every check
// held; otherwise the number of the failed check).
int runAs(const TAccount& account, const std::function<int()>& body)
{
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. Dropping the supplementary groups first keeps root's memberships from opening
        // anything to the account.
        if (::setgroups(0, nullptr) != 0 || ::setgid(account.Gid) != 0 || ::setuid(account.Uid) != 0)
            ::_exit(100);
        // Stays 101 when the body throws, so an exception is told apart from the numbered checks.
        // 100 means the account could not be taken on, and 102 that the child could not be started
        // or did not exit normally.
        int result = 101;
        try {
            result = body();
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s\n", failure.what());
        }
        // _exit skips the destructors and exit handlers inherited from the test program, but it
        // also skips flushing, so that is done by hand.
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 102;
    return WEXITSTATUS(status);
}

class DropBox : public testing::Test
{
protected:
    // GTEST_SKIP and a failed ASSERT both leave this method at once, and googletest still calls
    // TearDown afterwards. Each thing made is therefore recorded as soon as it exists, so that a
    // half-finished setup can be undone.
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may make the learners' and the teacher's accounts this test needs";
        if (!QFile::exists("/usr/sbin/useradd") || !QFile::exists("/usr/sbin/groupadd"))
            GTEST_SKIP() << "useradd and groupadd are not installed";
        // The process ID keeps the names apart from those of another test process running at the
        // same time.
        const QString suffix = QString::number(::getpid());
        group = "tstteach" + suffix;
        names = {"tstlearna" + suffix, "tstlearnb" + suffix, "tstteach" + suffix};
        if (!run({"/usr/sbin/groupadd", group}))
            GTEST_SKIP() << "groupadd may not add a group here";
        groupMade = true;
        // Indexes 0 and 1 are the learners and 2 is the teacher, who alone gets the new group as
        // primary group. The order of `accounts` follows that of `names`.
        for (int i = 0; i < 3; ++i) {
            QStringList command{"/usr/sbin/useradd", "-M", "-N", "-s", "/usr/sbin/nologin"};
            if (i == 2)
                command << "-g" << group;
            if (!run(command << names[i]))
                GTEST_SKIP() << "useradd may not add a user here";
            made << names[i];
            const passwd* entry = ::getpwnam(names[i].toLocal8Bit().constData());
            ASSERT_NE(entry, nullptr);
            accounts[i] = {entry->pw_uid, entry->pw_gid};
        }
        // The learners' programs reach the folder through the test's own directory.
        ASSERT_EQ(::chmod(QFile::encodeName(testsupport::temporaryDirectory()).constData(), 0711), 0);
        folder = testsupport::temporaryDirectory() + "/Тестирование";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QByteArray path = QFile::encodeName(folder);
        ASSERT_EQ(::chown(path.constData(), accounts[2].Uid, accounts[2].Gid), 0);
        // The leading 3 combines the sticky bit, so that learners can't remove or rename each
        // other's files, with setgid, which gives new files the folder's group. 733 lets everyone
        // but the owner create files and open them by name, but not list them.
        ASSERT_EQ(::chmod(path.constData(), 03733), 0);
        // access checks the real user ID, which setuid has changed as well, since root called it.
        // Its -1 on failure arrives as exit code 255, so any parent directory closed to the
        // learner leads to the skip.
        const int reachable = runAs(accounts[0], [&] { return ::access(path.constData(), W_OK | X_OK); });
        if (reachable != 0)
            GTEST_SKIP() << "the test's directory " << testsupport::temporaryDirectory().toStdString()
                         << " lies where other accounts cannot reach it";
    }

    void TearDown() override
    {
        if (!folder.isEmpty())
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        // Users go before the group, because groupdel refuses to remove a group that is still some
        // user's primary group.
        for (const QString& name : made)
            run({"/usr/sbin/userdel", name});
        if (groupMade)
            run({"/usr/sbin/groupdel", group});
    }

    static int deliver(const QString& folder, const char* learner, const char* text)
    {
        TRunRecord record;
        record.TestName = "Физика";
        record.LearnerName = QString::fromUtf8(learner);
        record.Started = QDateTime(QDate(2026, 12, 22), QTime(9, 0));
        record.Ended = record.Started.addSecs(600);
        const TDeliveredReport delivered =
            DeliverReport(folder, {}, record.LearnerName, QString::fromUtf8(text), record, Russian);
        if (delivered.FallbackReason.has_value() || delivered.ClassTableFailure.has_value())
            return 1;
        struct stat status = {};
        if (::stat(QFile::encodeName(delivered.Written.ReportPath).constData(), &status) != 0)
            return 2;
        if ((status.st_mode & 0777) != NewFileMode)
            return 3;
        if (QFile::exists(folder + "/Итоги.csv"))
            return 4; // a learner's program builds no table where it cannot list the folder
        std::fputs(qPrintable(delivered.Written.ReportPath + "\n"), stdout);
        return 0;
    }

    // The status file of a run of `learner` that a learner's program keeps in `folder`'s "Идет": its path,
    // or empty when none could be kept.
    static QString keepStatus(const QString& folder, const char* learner, const QString& runId)
    {
        TRunStatus status;
        status.RunId = runId;
        status.LearnerName = QString::fromUtf8(learner);
        status.TestName = "Физика";
        status.Started = QDateTime::currentDateTime();
        status.LastAction = status.Started;
        TRunStatusWriter writer(folder);
        writer.Post(status);
        writer.WaitUntilIdle();
        return QFileInfo::exists(writer.Path()) ? writer.Path() : QString();
    }

    QString group;
    QStringList names;
    QStringList made;
    bool groupMade = false;
    TAccount accounts[3];
    QString folder;
};

TEST_F(DropBox, LearnersDropReportsTheyCannotReadEachOthersAndTheTeacherBuildsTheTable)
{
    EXPECT_EQ(runAs(accounts[0], [&] { return deliver(folder, "Иванов И. И.", "<html>ответы А</html>"); }),
              0);
    // The second learner signed in with the same name: the name is found taken without listing.
    const QString first = folder + "/Отчет_Иванов И. И.htm";
    EXPECT_EQ(runAs(accounts[1],
                    [&] {
                        // The error must be exactly EACCES. A missing file would give ENOENT, so
                        // this also shows that the first report is where it is expected.
                        if (::open(QFile::encodeName(first).constData(), O_RDONLY) >= 0 || errno != EACCES)
                            return 10;
                        // entryList gives an empty list for a folder that may not be read, so an
                        // empty result is the expected one here even though files are present.
                        if (QDir(folder).entryList(QDir::Files).size() > 0 || FolderCanBeListed(folder))
                            return 11;
                        try {
                            // Must throw: code 12 is reached only if the second learner managed to
                            // replace the first one's report.
                            WriteFileReplacing(first, "tampered");
                            return 12;
                        } catch (const std::runtime_error&) {
                        }
                        const int result = deliver(folder, "Иванов И. И.", "<html>ответы Б</html>");
                        if (result != 0)
                            return result;
                        // Looking up a known name needs only the right to pass through the folder,
                        // so this works where listing doesn't.
                        return QFile::exists(folder + "/Отчет_Иванов И. И (2).htm") ? 0 : 13;
                    }),
              0);
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &status), 0);
    EXPECT_EQ(status.st_uid, accounts[0].Uid);
    EXPECT_EQ(status.st_gid, accounts[2].Gid) << "the folder hands its group down";

    const int teacher = runAs(accounts[2], [&] {
        QProcess checker;
        checker.start(CHECKER_PROGRAM, {"--results", folder});
        if (!checker.waitForFinished(30000) || checker.exitCode() != 0) {
            std::fputs(checker.readAllStandardError().constData(), stderr);
            return 20;
        }
        return QString::fromUtf8(checker.readAllStandardOutput()).contains("Всего записей: 2") ? 0 : 21;
    });
    EXPECT_EQ(teacher, 0);
    const QList<QStringList> rows =
        testsupport::parseCsv(testsupport::readUtf8(folder + "/Итоги.csv").mid(1));
    // A header and one row for each learner, although both signed in under the same name.
    EXPECT_EQ(rows.size(), 3);
    // The first report still holds its own answers after the second delivery. It is read as
    // Windows-1251, and a line end follows the text that was passed in.
    EXPECT_EQ(testsupport::readCp1251(first), "<html>ответы А</html>\r\n");
}

// The status files of the runs going: "Идет", made by the technician as the reports folder is, holds each
// learner's own file, which no other learner can read or find; the teacher's view reads them all. Where
// the technician has not made it, a learner's program cannot make it so that the teacher reads it: it
// makes none, and keeps no status.
TEST_F(DropBox, LearnersKeepStatusFilesTheTeachersViewReadsAndNoOtherLearnerCan)
{
    const QString going = RunStatusFolder(folder);
    const auto keep = [&](const char* learner, const char* runId) {
        const QString path = keepStatus(folder, learner, runId);
        struct stat file = {};
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &file) != 0)
            return 30;
        if ((file.st_mode & 0777) != NewFileMode)
            return 31;
        std::fputs(qPrintable(path + "\n"), stdout);
        return 0;
    };
    EXPECT_EQ(runAs(accounts[0], [&] { return keep("Иванов И. И.", "aaaa"); }), 30);
    EXPECT_FALSE(QFileInfo::exists(going));

    ASSERT_TRUE(run({"install", "-d", "-o", names[2], "-g", group, "-m", "3733", going}));
    EXPECT_EQ(runAs(accounts[0], [&] { return keep("Иванов И. И.", "aaaa"); }), 0);
    const QString first = QDir(going).filePath(QDir(going).entryList(QDir::Files).value(0));
    EXPECT_EQ(runAs(accounts[1],
                    [&] {
                        if (FolderCanBeListed(going))
                            return 40;
                        if (::open(QFile::encodeName(first).constData(), O_RDONLY) >= 0 || errno != EACCES)
                            return 41;
                        return keep("Петров П. П.", "bbbb");
                    }),
              0);
    const int teacher = runAs(accounts[2], [&] {
        TRoomModel model(folder);
        model.Refresh();
        return RoomSummaryText(model.Summary()) == QString::fromUtf8("идут 2, закончили 0, нет связи 0") ? 0
                                                                                                         : 50;
    });
    EXPECT_EQ(teacher, 0);
}

// A learner's report that waited in the outbox (the share had dropped under the run's end) is delivered
// into the drop box later, and the learner's program removes the run's status there by its name alone: it
// may not list "Идет" to look for it. Another learner's status stays.
TEST_F(DropBox, TheOutboxsDeliveryRemovesTheLearnersOwnStatusItCannotList)
{
    const QString going = RunStatusFolder(folder);
    ASSERT_TRUE(run({"install", "-d", "-o", names[2], "-g", group, "-m", "3733", going}));
    const QString outbox = testsupport::temporaryDirectory() + "/outbox-of-a";
    ASSERT_TRUE(QDir().mkpath(outbox));
    ASSERT_EQ(::chown(QFile::encodeName(outbox).constData(), accounts[0].Uid, accounts[0].Gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(outbox).constData(), 0700), 0);
    const QString runId = NewRunId();
    const QString otherRun = NewRunId();
    ASSERT_EQ(
        runAs(accounts[1], [&] { return keepStatus(folder, "Петров П. П.", otherRun).isEmpty() ? 60 : 0; }),
        0);
    EXPECT_EQ(runAs(accounts[0],
                    [&] {
                        if (keepStatus(folder, "Иванов И. И.", runId).isEmpty())
                            return 60;
                        if (FolderCanBeListed(going))
                            return 61;
                        TRunRecord record;
                        record.RunId = runId;
                        record.TestName = "Физика";
                        record.LearnerName = QString::fromUtf8("Иванов И. И.");
                        record.Started = QDateTime::currentDateTime();
                        record.Ended = record.Started;
                        WriteReportAndRecord(outbox, record.LearnerName, "<html></html>", record);
                        if (DeliverOutbox(outbox, folder).Delivered != 1)
                            return 62;
                        return QFileInfo::exists(RunStatusPath(folder, runId)) ? 63 : 0;
                    }),
              0);
    EXPECT_EQ(QDir(going).entryList(QDir::Files), QStringList{RunStatusFileName(otherRun)});
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "app/ErrorTexts.h"
#include "report/Outbox.h"
#include "report/ReportsFolder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));

// The user's private folder is only the place of last resort: when it cannot be made (here the cache
// directory is a file), a report still goes to the reports folder, which is made when missing.
TEST(ReportsFolder, AReportReachesItsFolderEvenWhenThePrivateFolderCannotBeMade)
{
    const QString directory = testsupport::temporaryDirectory() + "/no-private-folder";
    ASSERT_TRUE(QDir().mkpath(directory));
    const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
    testsupport::writeBytes(directory + "/cache", "not a folder");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(directory + "/cache"));

    const TReportsPlace place = ReportsPlace(directory + "/Отчеты", directory + "/own/");
    qputenv("XDG_CACHE_HOME", savedCache);
    EXPECT_EQ(place.Folder, directory + "/Отчеты");
    EXPECT_TRUE(place.Fallback.isEmpty());

    TRunRecord record;
    record.LearnerName = "Иванов";
    const TDeliveredReport delivered =
        DeliverReport(place.Folder, place.Fallback, "Иванов", "<html></html>", record, Russian);
    EXPECT_EQ(delivered.Written.ReportPath, directory + "/Отчеты/Отчет_Иванов.htm");
    EXPECT_FALSE(delivered.FallbackReason.has_value());
    EXPECT_TRUE(QFile::exists(directory + "/Отчеты/Итоги.htm"));

    // Without a fallback, a folder that cannot be written is the error itself.
    testsupport::writeBytes(directory + "/file", "");
    EXPECT_THROW(DeliverReport(directory + "/file/Отчеты", {}, "Иванов", "<html></html>", record, Russian),
                 std::runtime_error);
}

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// The reports folder's default is the desktop's documents folder as xdg-user-dir DOCUMENTS gives it, named
// in the user's language by xdg-user-dirs, and ~/Documents (Qt's choice) where nothing names one.
struct DocumentsFolderCase
{
    const char* userDirs;  // user-dirs.dirs, or nullptr for none
    const char* documents; // the documents folder, under the home
};

TEST(ReportsFolder, DefaultFollowsTheDesktopsDocumentsFolder)
{
    const DocumentsFolderCase cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n", "/Документы"},
        {"XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\nXDG_DOCUMENTS_DIR=\"$HOME/Мои документы\"\n",
         "/Мои документы"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/Documents"},
        {nullptr, "/Documents"},
    };
    int number = 0;
    for (const DocumentsFolderCase& c : cases) {
        SCOPED_TRACE(c.userDirs ? c.userDirs : "no user-dirs.dirs");
        const QString home =
            testsupport::temporaryDirectory() + "/documents-home-" + QString::number(++number);
        ASSERT_TRUE(QDir().mkpath(home + "/.config"));
        if (c.userDirs)
            testsupport::writeBytes(home + "/.config/user-dirs.dirs", c.userDirs);
        const testsupport::ScopedEnvironment homeVariable("HOME", home);
        const testsupport::ScopedEnvironment configVariable("XDG_CONFIG_HOME", home + "/.config");

        EXPECT_EQ(DefaultReportsFolder(), home + u(c.documents) + u("/Тестирование"));
        if (!c.userDirs)
            continue;
        QProcess xdgUserDir;
        xdgUserDir.start("xdg-user-dir", {"DOCUMENTS"});
        ASSERT_TRUE(xdgUserDir.waitForFinished(10000)) << "xdg-user-dir (Debian's xdg-user-dirs) did not run";
        EXPECT_EQ(DefaultReportsFolder(),
                  QString::fromUtf8(xdgUserDir.readAllStandardOutput()).trimmed() + u("/Тестирование"));
    }
}

// What became of the reports folder since the program found it.
struct FolderChange
{
    const char* Name;
    void (*Change)(const QString& folder);
    bool Failed;
};

void PrintTo(const FolderChange& change, std::ostream* out)
{
    *out << change.Name;
}

class ChangedReportsFolder : public testing::TestWithParam<FolderChange>
{
};

// A folder that is no longer the one found at start takes no report: the report goes to the fallback
// folder with the reason, and the folder that stands there now stays empty.
TEST_P(ChangedReportsFolder, IsAFailedFolder)
{
    const FolderChange change = GetParam();
    const QString directory = testsupport::temporaryDirectory() + "/changed-" + change.Name;
    QDir(directory).removeRecursively();
    const QString folder = directory + u("/Отчеты");
    const QString fallback = directory + "/private";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(fallback));
    RememberReportsFolder(folder);
    change.Change(folder);

    TRunRecord record;
    record.LearnerName = u("Иванов");
    const TDeliveredReport delivered =
        DeliverReport(folder, fallback, record.LearnerName, "<html></html>", record, Russian);
    if (!change.Failed) {
        EXPECT_EQ(delivered.Written.ReportPath, folder + u("/Отчет_Иванов.htm"));
        return;
    }
    EXPECT_EQ(delivered.Written.ReportPath, fallback + u("/Отчет_Иванов.htm"));
    ASSERT_TRUE(delivered.FallbackReason.has_value());
    EXPECT_TRUE(ErrorText(*delivered.FallbackReason).contains(u("сетевая папка")))
        << ErrorText(*delivered.FallbackReason).toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
    // The outbox waits for the folder found at start as well.
    EXPECT_EQ(DeliverOutbox(fallback, folder).Waiting, 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedReportsFolder,
    testing::Values(FolderChange{"unchanged", [](const QString&) {}, false},
                    FolderChange{"another_in_its_place",
                                 [](const QString& folder) {
                                     ASSERT_TRUE(QDir().rename(folder, folder + "-before"));
                                     ASSERT_TRUE(QDir().mkpath(folder));
                                 },
                                 true},
                    FolderChange{"gone",
                                 [](const QString& folder) { ASSERT_TRUE(QDir(folder).removeRecursively()); },
                                 true}),
    [](const testing::TestParamInfo<FolderChange>& info) { return info.param.Name; });

const char* const MountPoint = "TESTIROVANIE_TEST_MOUNT_POINT";

// Started by the next test in a mount namespace of its own: a share (a tmpfs) mounted over the reports
// folder takes the first report; unmounted lazily, it leaves the bare mount-point, which takes none.
TEST(ReportsFolder, DISABLED_ShareUnmountedInAPrivateNamespace)
{
    if (qEnvironmentVariableIsEmpty(MountPoint))
        GTEST_SKIP() << "started only by AShareUnmountedMidTestTakesNoMoreReports";
    const QString directory = qEnvironmentVariable(MountPoint);
    const QString folder = directory + u("/share");
    const QString fallback = directory + "/private";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(fallback));
    ASSERT_EQ(::mount("testirovanie-share", QFile::encodeName(folder).constData(), "tmpfs", 0, nullptr), 0)
        << std::strerror(errno);
    RememberReportsFolder(folder);
    TRunRecord record;
    record.LearnerName = u("Первый");
    EXPECT_EQ(DeliverReport(folder, fallback, record.LearnerName, "<html></html>", record, Russian)
                  .Written.ReportPath,
              folder + u("/Отчет_Первый.htm"));
    ASSERT_EQ(::umount2(QFile::encodeName(folder).constData(), MNT_DETACH), 0) << std::strerror(errno);
    record.LearnerName = u("Второй");
    const TDeliveredReport delivered =
        DeliverReport(folder, fallback, record.LearnerName, "<html></html>", record, Russian);
    EXPECT_EQ(delivered.Written.ReportPath, fallback + u("/Отчет_Второй.htm"));
    EXPECT_TRUE(delivered.FallbackReason.has_value());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
    std::printf("share tried\n");
}

TEST(ReportsFolder, AShareUnmountedMidTestTakesNoMoreReports)
{
    QProcess probe;
    probe.start("unshare", {"--mount", "--propagation", "private", "true"});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no private mount namespace can be made here (unshare --mount needs root or a user "
                        "namespace): the unmounted share is not tried";
    const QString directory = testsupport::temporaryDirectory() + "/unmounted-share";
    QDir(directory).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(directory));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(MountPoint, directory);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start("unshare", {"--mount", "--propagation", "private",
                            QFileInfo("/proc/self/exe").symLinkTarget(), "--gtest_also_run_disabled_tests",
                            "--gtest_filter=ReportsFolder.DISABLED_ShareUnmountedInAPrivateNamespace"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray said = child.readAllStandardOutput();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("share tried")) << said.toStdString();
    // The share's report went with the share; the bare mount-point holds nothing.
    EXPECT_EQ(QDir(directory + u("/share")).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_TRUE(QFile::exists(directory + u("/private/Отчет_Второй.htm")));
}

} // namespace

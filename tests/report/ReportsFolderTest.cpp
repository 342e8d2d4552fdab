#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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
    EXPECT_TRUE(delivered.FallbackReason.isEmpty());
    EXPECT_TRUE(QFile::exists(directory + "/Отчеты/Итоги.htm"));

    // Without a fallback, a folder that cannot be written is the error itself.
    testsupport::writeBytes(directory + "/file", "");
    EXPECT_THROW(DeliverReport(directory + "/file/Отчеты", {}, "Иванов", "<html></html>", record, Russian),
                 std::runtime_error);
}

} // namespace

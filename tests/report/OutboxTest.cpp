// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "report/ClassTable.h"
#include "report/ClassTableRebuilder.h"
#include "report/Outbox.h"
#include "report/ReportsFolder.h"
#include "report/RunStatus.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

const TRegionalSettings Russian(QLocale(QLocale::Russian, QLocale::Russia));

TRunRecord recordOf(const QString& learner)
{
    TRunRecord record;
    record.TestName = "Физика";
    record.LearnerName = learner;
    record.Started = QDateTime(QDate(2026, 12, 22), QTime(9, 0));
    record.Ended = record.Started.addSecs(600);
    return record;
}

struct Outbox : testing::Test
{
    QString outbox;
    QString folder;

    void SetUp() override
    {
        // The test's name in the path keeps the tests apart. The outbox is made here but the
        // reports folder is not, so a test decides for itself what stands there.
        const QString base = testsupport::temporaryDirectory() + "/" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
        outbox = base + "/outbox";
        folder = base + "/Отчеты";
        ASSERT_TRUE(QDir().mkpath(outbox));
    }

    QStringList filesOf(const QString& directory) const
    {
        return QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// The reports folder was out of reach (here a file stands where it should be) when the run ended; once it
// is back, the waiting report goes there beside the one that took its name meanwhile.
TEST_F(Outbox, AReportThatMissedTheFolderIsDeliveredLaterUnderAFreeName)
{
    testsupport::writeBytes(folder, "not yet a folder");
    const TDeliveredReport missed =
        DeliverReport(folder, outbox, "Иванов", "<html>первый</html>", recordOf("Иванов"), Russian);
    ASSERT_TRUE(missed.FallbackReason.has_value());
    EXPECT_EQ(missed.Written.ReportPath, outbox + "/Отчет_Иванов.htm");
    EXPECT_EQ(DeliverOutbox(outbox, folder).Waiting, 1) << "the folder is still out of reach";
    EXPECT_TRUE(QFile::exists(outbox + "/Отчет_Иванов.htm"));

    ASSERT_TRUE(QFile::remove(folder));
    DeliverReport(folder, outbox, "Иванов", "<html>второй</html>", recordOf("Иванов"), Russian);
    const TOutboxDelivery delivery = DeliverOutbox(outbox, folder);
    EXPECT_EQ(delivery.Delivered, 1);
    EXPECT_EQ(delivery.Waiting, 0);
    EXPECT_TRUE(filesOf(outbox).filter("Отчет_").isEmpty()) << filesOf(outbox).join(", ").toStdString();
    EXPECT_EQ(testsupport::readCp1251(folder + "/Отчет_Иванов.htm"), "<html>второй</html>\r\n");
    EXPECT_EQ(testsupport::readCp1251(folder + "/Отчет_Иванов (2).htm"), "<html>первый</html>\r\n");
    const std::optional<TRunRecord> record =
        RunRecordFromJson(testsupport::readBytes(folder + "/Отчет_Иванов (2).json"), nullptr);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ReportFile, "Отчет_Иванов (2).htm");
    EXPECT_EQ(RebuildClassTable(folder, Russian).Records, 2);
}

// A delivery killed after the folder's copy was placed, before the local one went: the next delivery
// finds the run in the folder and places it no second time.
TEST_F(Outbox, ARunTheFolderHoldsAlreadyIsNotPlacedAgain)
{
    testsupport::writeBytes(folder, "not yet a folder");
    TRunRecord record = recordOf("Иванов");
    record.RunId = NewRunId();
    const TDeliveredReport missed =
        DeliverReport(folder, outbox, "Иванов", "<html>один</html>", record, Russian);
    ASSERT_TRUE(missed.FallbackReason.has_value());
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    // What the killed delivery had placed.
    ASSERT_TRUE(QFile::copy(missed.Written.ReportPath, folder + "/Отчет_Иванов.htm"));
    ASSERT_TRUE(QFile::copy(missed.Written.RecordPath, folder + "/Отчет_Иванов.json"));

    // Its status as well, which the killed delivery had not removed yet.
    ASSERT_TRUE(QDir().mkpath(RunStatusFolder(folder)));
    testsupport::writeBytes(RunStatusPath(folder, record.RunId), "{}");

    const TOutboxDelivery delivery = DeliverOutbox(outbox, folder);
    EXPECT_EQ(delivery.Delivered, 1);
    EXPECT_EQ(delivery.Waiting, 0);
    EXPECT_TRUE(filesOf(outbox).filter("Отчет_").isEmpty()) << filesOf(outbox).join(", ").toStdString();
    EXPECT_EQ(filesOf(folder), (QStringList{"Отчет_Иванов.htm", "Отчет_Иванов.json"}));
    EXPECT_EQ(filesOf(RunStatusFolder(folder)), QStringList{});
    EXPECT_EQ(RebuildClassTable(folder, Russian).Records, 1);
}

// A run whose report waited in the outbox has its status removed once its record is placed: the room would
// show it "нет связи" until the teacher cleared it. The status of a run going stays, and a report waiting
// keeps its run's status until it is placed.
TEST_F(Outbox, ARunDeliveredHasItsStatusRemovedAndNoOtherRunDoes)
{
    testsupport::writeBytes(folder, "not yet a folder");
    TRunRecord delivered = recordOf("Иванов");
    delivered.RunId = NewRunId();
    DeliverReport(folder, outbox, "Иванов", "<html></html>", delivered, Russian);
    TRunRecord damaged = recordOf("Петров");
    damaged.RunId = NewRunId();
    testsupport::writeBytes(outbox + "/Отчет_Петров.htm", "<html></html>");
    testsupport::writeBytes(outbox + "/Отчет_Петров.json", "{ damaged");
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(RunStatusFolder(folder)));
    const QString deliveredStatus = RunStatusPath(folder, delivered.RunId);
    const QString waitingStatus = RunStatusPath(folder, damaged.RunId);
    const QString goingStatus = RunStatusPath(folder, NewRunId());
    for (const QString& status : {deliveredStatus, waitingStatus, goingStatus})
        testsupport::writeBytes(status, "{}");

    const TOutboxDelivery delivery = DeliverOutbox(outbox, folder);
    EXPECT_EQ(delivery.Delivered, 1);
    EXPECT_EQ(delivery.Waiting, 1);
    EXPECT_FALSE(QFile::exists(deliveredStatus));
    EXPECT_TRUE(QFile::exists(waitingStatus));
    EXPECT_TRUE(QFile::exists(goingStatus));
}

TEST_F(Outbox, AReportWithoutAReadableRecordWaits)
{
    testsupport::writeBytes(outbox + "/Отчет_Петров.htm", "<html></html>");
    // An intact report is held back too when its record cannot be parsed, and it still counts as
    // waiting.
    testsupport::writeBytes(outbox + "/Отчет_Петров.json", "{ damaged");
    const TOutboxDelivery delivery = DeliverOutbox(outbox, folder);
    EXPECT_EQ(delivery.Delivered, 0);
    EXPECT_EQ(delivery.Waiting, 1);
    EXPECT_TRUE(QFile::exists(outbox + "/Отчет_Петров.htm"));
    EXPECT_TRUE(filesOf(folder).filter("Отчет_").isEmpty());
}

TEST_F(Outbox, TheReportsFolderItselfIsNoOutbox)
{
    // With one directory in both roles, delivery must find nothing to move; otherwise a report
    // already in its place could be given a new number.
    DeliverReport(outbox, outbox, "Иванов", "<html></html>", recordOf("Иванов"), Russian);
    EXPECT_EQ(DeliverOutbox(outbox, outbox).Delivered, 0);
    EXPECT_TRUE(QFile::exists(outbox + "/Отчет_Иванов.htm"));
}

// After a run whose report reached the folder, the worker delivers what waited and rebuilds the table;
// the caller only asks.
TEST_F(Outbox, TheWorkerDeliversAfterTheNextRunThatReachesTheFolder)
{
    testsupport::writeBytes(folder, "not yet a folder");
    DeliverReport(folder, outbox, "Иванов", "<html></html>", recordOf("Иванов"), Russian);
    ASSERT_TRUE(QFile::remove(folder));
    TClassTableRebuilder worker(Russian);
    const TDeliveredReport next =
        DeliverReport(folder, outbox, "Петров", "<html></html>", recordOf("Петров"), Russian, &worker);
    EXPECT_FALSE(next.FallbackReason.has_value());
    worker.WaitUntilIdle();
    EXPECT_TRUE(filesOf(outbox).filter("Отчет_").isEmpty()) << filesOf(outbox).join(", ").toStdString();
    EXPECT_EQ(filesOf(folder).filter(".json").size(), 2);
    EXPECT_TRUE(testsupport::readUtf8(folder + "/Итоги.csv").contains("Иванов"));
    EXPECT_TRUE(testsupport::readUtf8(folder + "/Итоги.csv").contains("Петров"));
}

} // namespace

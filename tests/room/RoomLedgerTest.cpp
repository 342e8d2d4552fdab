// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "report/Ledger.h"
#include "report/RecordMarks.h"
#include "report/ReportFile.h"
#include "report/RunRecord.h"
#include "report/RunStatus.h"
#include "room/RoomModel.h"
#include "room/RoomTable.h"
#include "system/AccountName.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

using M = TRecordMark;

// A reports folder and the teacher's ledger of it, on a clock of the test's own: minutes from noon today.
struct LedgerRoom
{
    QString folder;
    QString ledgerRoot;
    QDateTime noon = QDateTime(QDate::currentDate(), QTime(12, 0));
    QDateTime now = noon;

    explicit LedgerRoom(const QString& name)
    {
        folder = testsupport::temporaryDirectory() + "/ledger-room-" + name;
        ledgerRoot = testsupport::temporaryDirectory() + "/ledger-root-" + name;
        QDir(folder).removeRecursively();
        QDir(ledgerRoot).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(RunStatusFolder(folder)));
    }

    void at(int minute) { now = noon.addSecs(60LL * minute); }

    std::unique_ptr<TRoomModel> window()
    {
        return std::make_unique<TRoomModel>(
            folder, [this] { return now; }, ledgerRoot);
    }

    // A broken-off run of five questions, four right at once and the fifth never shown: 4,40 follows.
    TRunRecord recordOf(const QString& learner, int endMinute, const QString& runId,
                        const QString& test = u("Физика")) const
    {
        TRunRecord record;
        record.TestName = test;
        record.TestFile = "/tests/" + test + ".doc";
        record.TestDigest = "aaaa";
        record.LearnerName = learner;
        record.GroupNumber = "101";
        record.Score = 4.4;
        record.ScoreText = u("4,40");
        record.Ended = noon.addSecs(60LL * endMinute);
        record.Started = record.Ended.addSecs(-600);
        record.Host = "room-1";
        record.End = TRunEnd::BrokenOff;
        using O = TQuestionOutcome;
        record.Questions = {O::RightAtOnce, O::RightAtOnce, O::RightAtOnce, O::RightAtOnce, O::NotFinished};
        record.QuestionNumbers = {1, 2, 3, 4, 5};
        record.NotShown = {5};
        record.RunId = runId;
        return record;
    }

    QString write(const TRunRecord& record)
    {
        return WriteReportAndRecord(folder, record.LearnerName, "<html></html>", record).RecordPath;
    }
};

const TRoomRow* rowOf(const TRoomModel& model, const QString& learner)
{
    for (const TRoomRow& row : model.Rows())
        if (row.LearnerName == learner)
            return &row;
    return nullptr;
}

// The learner's edit of the own record in place: the score made 5,40 (the same length), and the file given
// its modification time back, as its owner may.
void editKeepingTheTime(const QString& path)
{
    const QFileInfo before(path);
    QByteArray content = testsupport::readBytes(path);
    ASSERT_TRUE(content.contains("\"score\": 4.4,"));
    content.replace("\"score\": 4.4,", "\"score\": 5.4,");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(content);
    file.close();
    const qint64 then = before.lastModified().toSecsSinceEpoch();
    const timeval times[2] = {{static_cast<time_t>(then), 0}, {static_cast<time_t>(then), 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

// The teacher's window is open over some minutes, refreshing each minute; a learner's record is written at
// one minute, for a run that ended at another, and maybe edited later. Long after, a window looks at the
// folder: what marks does the record's row get?
TEST(RoomLedger, MarksARecordByWhatTheWindowsSawOfIt)
{
    struct Watch
    {
        int from;
        int to;
    };
    const struct
    {
        const char* what;
        int endsAt;
        int writtenAt;
        std::vector<Watch> watches;
        std::optional<int> editedAt;
        std::vector<TRecordMark> marks;
    } cases[] = {
        {"seen at its end", 5, 5, {{0, 10}}, std::nullopt, {}},
        {"edited in place after it was seen", 5, 5, {{0, 10}}, 8, {M::ChangedAfterHandIn, M::DoesNotAddUp}},
        {"edited once the window was closed", 5, 5, {{0, 6}}, 8, {M::ChangedAfterHandIn, M::DoesNotAddUp}},
        {"dropped later with the time of a run the window watched",
         3,
         8,
         {{0, 10}},
         std::nullopt,
         {M::NotObserved}},
        {"seen by a later window only, minutes after its end",
         3,
         8,
         {{0, 7}, {8, 10}},
         std::nullopt,
         {M::NotObserved}},
        {"ended as a window closed, seen by the next", 3, 8, {{0, 4}, {7, 10}}, std::nullopt, {}},
        {"appeared while no window watched", 12, 12, {{0, 10}}, std::nullopt, {}},
        {"ended as the window closed, placed after", 9, 11, {{0, 10}}, std::nullopt, {}},
        {"edited before any window saw it", 5, 5, {{9, 10}}, 7, {M::DoesNotAddUp}},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LedgerRoom room(QString::number(++number));
        QString path;
        std::unique_ptr<TRoomModel> window;
        for (int minute = 0; minute <= 14; ++minute) {
            room.at(minute);
            if (minute == c.writtenAt)
                path =
                    room.write(room.recordOf(u("Иванов И.И."), c.endsAt, "run-" + QString::number(number)));
            if (c.editedAt && minute == *c.editedAt)
                editKeepingTheTime(path);
            for (const Watch& watch : c.watches) {
                if (minute == watch.from)
                    window = room.window();
                if (minute >= watch.from && minute <= watch.to)
                    window->Refresh();
                if (minute == watch.to)
                    window.reset();
            }
        }
        room.at(30);
        const std::unique_ptr<TRoomModel> later = room.window();
        later->Refresh();
        const TRoomRow* row = rowOf(*later, u("Иванов И.И."));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Marks, c.marks) << RecordMarksText(row->Marks).toStdString();
        EXPECT_EQ(row->OwnerAccount, AccountName(::geteuid()));
        EXPECT_EQ(RoomCellText(*row, TRoomTable::Marks), RecordMarksText(c.marks));
        EXPECT_TRUE(later->Summary().LedgerProblem.isEmpty()) << later->Summary().LedgerProblem.toStdString();
    }
}

// The window that saw a record sees it edited at its next look, though the edit gave the file its old time
// and size back.
TEST(RoomLedger, TheWindowThatSawARecordSeesItEditedInPlace)
{
    LedgerRoom room("in-place");
    const std::unique_ptr<TRoomModel> window = room.window();
    window->Refresh();
    room.at(5);
    const QString path = room.write(room.recordOf(u("Иванов И.И."), 5, "run"));
    window->Refresh();
    ASSERT_EQ(window->Rows().size(), 1u);
    EXPECT_EQ(window->Rows()[0].Marks, std::vector<TRecordMark>{});
    EXPECT_DOUBLE_EQ(window->Rows()[0].Score, 4.4);
    room.at(6);
    editKeepingTheTime(path);
    window->Refresh();
    ASSERT_EQ(window->Rows().size(), 1u);
    EXPECT_EQ(window->Rows()[0].Marks, (std::vector<TRecordMark>{M::ChangedAfterHandIn, M::DoesNotAddUp}));
    EXPECT_DOUBLE_EQ(window->Rows()[0].Score, 5.4) << "the row shows what the file says now";
}

// A second record of one learner's name for one test is a repeat, the name compared without regard to case,
// "ё" and blanks; the first of them, another test's and another learner's are not.
TEST(RoomLedger, ALaterRecordOfOneLearnersNameForOneTestIsARepeat)
{
    LedgerRoom room("repeats");
    room.at(20);
    room.write(room.recordOf(u("Семёнов С.С."), 5, "first"));
    room.write(room.recordOf(u("семенов  С. С."), 15, "second"));
    room.write(room.recordOf(u("Семёнов С.С."), 10, "other-test", u("Химия")));
    room.write(room.recordOf(u("Петров П.П."), 12, "other-learner"));
    const std::unique_ptr<TRoomModel> window = room.window();
    window->Refresh();
    ASSERT_EQ(window->Rows().size(), 4u);
    for (const TRoomRow& row : window->Rows()) {
        SCOPED_TRACE(row.RunId.toStdString());
        EXPECT_EQ(row.Marks,
                  row.RunId == "second" ? std::vector<TRecordMark>{M::Repeated} : std::vector<TRecordMark>{});
        EXPECT_EQ(RoomCellText(row, TRoomTable::Account), AccountName(::geteuid()));
    }
}

// A ledger that others may write proves nothing: the window keeps none there and says why.
TEST(RoomLedger, ALedgerOthersMayWriteIsNotKept)
{
    LedgerRoom room("open-root");
    ASSERT_TRUE(QDir().mkpath(room.ledgerRoot));
    ASSERT_EQ(::chmod(QFile::encodeName(room.ledgerRoot).constData(), 0777), 0);
    room.write(room.recordOf(u("Иванов И.И."), -5, "run"));
    const std::unique_ptr<TRoomModel> window = room.window();
    window->Refresh();
    const TRoomSummary summary = window->Summary();
    EXPECT_TRUE(summary.LedgerProblem.contains(u("в папку могут писать все")))
        << summary.LedgerProblem.toStdString();
    EXPECT_TRUE(RoomSummaryText(summary).startsWith(u("идут 0, закончили 1, нет связи 0. Журнал записей")))
        << RoomSummaryText(summary).toStdString();
    EXPECT_EQ(QDir(room.ledgerRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    ASSERT_EQ(window->Rows().size(), 1u);
    EXPECT_EQ(window->Rows()[0].OwnerAccount, AccountName(::geteuid())) << "the owner is shown all the same";
}

} // namespace

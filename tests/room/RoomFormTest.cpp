// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QMouseEvent>
#include <QApplication>

#include <unistd.h>

#include "report/ClassTable.h"
#include "report/Ledger.h"
#include "report/ReportFile.h"
#include "report/RunStatus.h"
#include "room/RoomFormUnit.h"
#include "system/AccountName.h"
#include "system/AtomicFile.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"

using namespace std::chrono_literals;

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Cut to whole seconds, and fixed once at program start, so the times derived from it agree with
// one another across the helpers.
const QDateTime Now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());

// `age` seconds since its heartbeat; below 0, dated ahead.
void writeStatus(const QString& folder, const QString& runId, const QString& learner, int64_t age)
{
    TRunStatus status;
    status.RunId = runId;
    status.LearnerName = learner;
    status.GroupNumber = "101";
    status.Host = "room-1";
    status.TestName = u("Физика");
    status.TestDigest = "aaaa";
    status.Answered = 6;
    status.QuestionCount = 20;
    status.QuestionShown = 7;
    status.Started = Now.addSecs(-600);
    status.LastAction = Now.addSecs(-12);
    status.Written = QDateTime::currentDateTime().addSecs(-age);
    QDir().mkpath(RunStatusFolder(folder));
    WriteFileReplacing(QDir(RunStatusFolder(folder)).filePath("status-" + runId + ".json"),
                       RunStatusToJson(status));
}

void writeRecord(const QString& folder, const QString& learner, const QString& test,
                 const QString& runId = {})
{
    TRunRecord record;
    record.RunId = runId;
    record.TestName = test;
    record.TestDigest = test;
    record.LearnerName = learner;
    record.Score = 4.63;
    record.ScoreText = "4,63";
    record.Started = Now.addSecs(-900);
    record.Ended = Now.addSecs(-60);
    WriteReportAndRecord(folder, learner, "<html></html>", record);
}

// As the mouse double-clicks: a click, then the second press that the system reports as a double click.
void doubleClick(QWidget* control, QPoint at)
{
    testsupport::mouseClick(control, at);
    const QPoint global = control->mapToGlobal(at);
    // The buttons argument is the state after the event: the left button is held during the press,
    // and none is held at the release below.
    QMouseEvent press(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &release);
}

// Waits for the window's next refresh to be on screen.
bool refreshed(TRoomForm& form)
{
    bool done = false;
    const QMetaObject::Connection connection =
        QObject::connect(&form, &TRoomForm::Refreshed, [&done] { done = true; });
    form.RefreshNow();
    const bool came = static_cast<bool>(testsupport::waitUntil([&done] { return done; }, "the refresh"));
    QObject::disconnect(connection);
    return came;
}

// Reads through the grid's own model, so the names come in the order and with the filter the
// teacher sees.
QStringList learnersShown(const TRoomForm& form)
{
    QStringList names;
    const QAbstractItemModel* shown = form.GridRuns->model();
    for (int row = 0; row < shown->rowCount(); ++row)
        names << shown->index(row, TRoomTable::Learner).data().toString();
    return names;
}

// "Убрать «нет связи»…" pressed, its question (of `text`, when given) answered with `button`.
void answerClearing(TRoomForm& form, const QString& button, const QString& text = {})
{
    testsupport::ModalAnswers answers;
    answers.expect(QString::fromUtf8("Подтверждение"), text).click(button);
    form.BitBtnClear->click();
    ASSERT_TRUE(answers.waitUntilAnswered());
}

// The opener is a member, so it outlives the form that each test creates as a local and passes it
// to.
struct RoomFormFixture : testing::Test
{
    QString folder;
    RecordingShellOpener shell;

    RoomFormFixture()
    {
        // Static because googletest builds a new fixture object for each test; a plain member
        // would restart at zero and give every test the same folder.
        static int calls = 0;
        folder = testsupport::temporaryDirectory() + "/room-form-" + QString::number(++calls);
        // Clears what an earlier run may have left under the same name, since leftover files would
        // change the counts.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
};

// The window shows what the folder holds, follows it as it changes, filters by test, and opens a finished
// run's report by a double click and by Enter through the desktop's opener, never one of a run going.
TEST_F(RoomFormFixture, ShowsTheRoomFollowsItAndOpensFinishedReports)
{
    writeStatus(folder, "a", u("Иванов"), 0);
    writeRecord(folder, u("Петров"), u("Химия"));
    TRoomForm form(folder, shell, 1h);
    form.show();
    ASSERT_TRUE(refreshed(form));
    EXPECT_EQ(form.windowTitle(), u("Класс"));
    EXPECT_EQ(form.LabelSummary->text(), u("идут 1, закончили 1, нет связи 0"));
    EXPECT_EQ(learnersShown(form), (QStringList{u("Иванов"), u("Петров")}));
    EXPECT_EQ(form.GridRuns->model()->index(0, TRoomTable::Question).data().toString(), u("7 из 20"));

    writeStatus(folder, "b", u("Сидоров"), 0);
    ASSERT_TRUE(refreshed(form));
    EXPECT_EQ(form.LabelSummary->text(), u("идут 2, закончили 1, нет связи 0"));

    // One entry for no filter, then "Физика" and "Химия"; the two statuses share a digest and so
    // share an entry.
    ASSERT_EQ(form.ComboBoxTest->count(), 3);
    form.ComboBoxTest->setCurrentIndex(form.ComboBoxTest->findText(u("Химия")));
    // Checked before any refresh: choosing a test has to filter the rows already loaded.
    EXPECT_EQ(learnersShown(form), QStringList{u("Петров")});
    ASSERT_TRUE(refreshed(form));
    EXPECT_EQ(form.ComboBoxTest->currentText(), u("Химия")) << "the teacher's choice outlives a refresh";
    EXPECT_EQ(learnersShown(form), QStringList{u("Петров")});

    // With the filter on "Химия" the single row is Петров's finished run, so row 0 is certain to
    // have a report.
    const QModelIndex finished = form.GridRuns->model()->index(0, 0);
    // visualRect() answers in viewport coordinates, which is why the mouse events go to the
    // viewport and not to the grid.
    const QRect cell = form.GridRuns->visualRect(finished);
    doubleClick(form.GridRuns->viewport(), cell.center());
    // Exactly one path: the plain click that begins the double click must not open the report as
    // well.
    EXPECT_EQ(shell.opened(), QStringList{folder + u("/Отчет_Петров.htm")});

    // Entry 0 lifts the filter, which puts a run still going in row 0 for the Enter key to be
    // tried on.
    form.ComboBoxTest->setCurrentIndex(0);
    form.GridRuns->setCurrentIndex(form.GridRuns->model()->index(0, 0));
    form.GridRuns->setFocus();
    testsupport::pressKey(&form, Qt::Key_Return);
    EXPECT_EQ(shell.opened().size(), 1) << "a run going has no report yet";
    // Looked up by name, because the row of a finished run depends on how the unfiltered rows are
    // ordered.
    const int petrov = static_cast<int>(learnersShown(form).indexOf(u("Петров")));
    form.GridRuns->setCurrentIndex(form.GridRuns->model()->index(petrov, 0));
    testsupport::pressKey(&form, Qt::Key_Return);
    EXPECT_EQ(shell.opened().size(), 2);

    // Sorted by the learner, in both directions.
    form.GridRuns->horizontalHeader()->setSortIndicator(TRoomTable::Learner, Qt::AscendingOrder);
    EXPECT_EQ(learnersShown(form), (QStringList{u("Иванов"), u("Петров"), u("Сидоров")}));
    form.GridRuns->horizontalHeader()->setSortIndicator(TRoomTable::Learner, Qt::DescendingOrder);
    EXPECT_EQ(learnersShown(form), (QStringList{u("Сидоров"), u("Петров"), u("Иванов")}));
}

// "Итоги" opens the class table when there is one, and says how to get one when there is not.
TEST_F(RoomFormFixture, TheButtonOpensTheClassTable)
{
    TRoomForm form(folder, shell, 1h);
    form.show();
    ASSERT_TRUE(refreshed(form));
    {
        // Registered before the click, so the answer is in place when the dialog appears; the
        // block ends its life before the next step.
        testsupport::ModalAnswers answers;
        answers.expect(u("Информация")).click("OK");
        form.BitBtnTable->click();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_EQ(shell.opened(), QStringList{});
    // refreshed() is not called between writing the page and the click, so the button has to
    // notice the new file without it.
    testsupport::writeBytes(QDir(folder).filePath(ClassTablePageName), "<html></html>");
    form.BitBtnTable->click();
    EXPECT_EQ(shell.opened(), QStringList{QDir(folder).filePath(ClassTablePageName)});
}

// Stale status files go only on the teacher's "Да"; "Нет" keeps them.
TEST_F(RoomFormFixture, StaleRunsAreClearedOnlyOnTheTeachersWord)
{
    writeStatus(folder, "a", u("Иванов"), 0);
    writeStatus(folder, "b", u("Сидоров"), 5 * 60);
    TRoomForm form(folder, shell, 1h);
    form.show();
    ASSERT_TRUE(refreshed(form));
    EXPECT_EQ(form.LabelSummary->text(), u("идут 1, закончили 0, нет связи 1"));
    ASSERT_TRUE(form.BitBtnClear->isEnabled());
    answerClearing(form, u("Нет"));
    ASSERT_TRUE(refreshed(form));
    EXPECT_EQ(form.LabelSummary->text(), u("идут 1, закончили 0, нет связи 1"));
    answerClearing(form, u("Да"));
    ASSERT_TRUE(refreshed(form));
    EXPECT_EQ(form.LabelSummary->text(), u("идут 1, закончили 0, нет связи 0"));
    EXPECT_FALSE(form.BitBtnClear->isEnabled());
    EXPECT_EQ(QDir(RunStatusFolder(folder)).entryList(QDir::Files), QStringList{"status-a.json"});
}

// A run broken off by a killed program, whose report the next program delivered: its row is the finished
// one, and the status the killed program left behind it is cleared all the same, with the rows "нет
// связи", on the teacher's "Да".
TEST_F(RoomFormFixture, TheStatusLeftBehindARecoveredRunIsClearedToo)
{
    writeStatus(folder, "a", u("Иванов"), 0);
    writeStatus(folder, "recovered", u("Петров"), 10 * 60);
    writeRecord(folder, u("Петров"), u("Физика"), "recovered");
    TRoomForm form(folder, shell, 1h);
    form.show();
    ASSERT_TRUE(refreshed(form));
    EXPECT_EQ(form.LabelSummary->text(), u("идут 1, закончили 1, нет связи 0"));
    ASSERT_TRUE(form.BitBtnClear->isEnabled());
    answerClearing(form, u("Да"),
                   u("Убрать оставшиеся файлы «нет связи» прерванных тестов, чьи отчеты уже записаны (1)?"));
    ASSERT_TRUE(refreshed(form));
    EXPECT_FALSE(form.BitBtnClear->isEnabled());
    EXPECT_EQ(QDir(RunStatusFolder(folder)).entryList(QDir::Files), QStringList{"status-a.json"});
    EXPECT_EQ(learnersShown(form), (QStringList{u("Иванов"), u("Петров")}));
}

// A status left from yesterday and one dated an hour ahead are neither going nor "нет связи": the line
// counts them apart, the button's question names each kind it clears, and "Да" clears them and nothing
// of the run going.
TEST_F(RoomFormFixture, LeftOverAndFutureStatusesAreShownApartAndCleared)
{
    writeStatus(folder, "a", u("Иванов"), 0);
    writeStatus(folder, "yesterday", u("Вчерашний"), 86400);
    writeStatus(folder, "ahead", u("Спешит"), -3600);
    TRoomForm form(folder, shell, 1h);
    form.show();
    ASSERT_TRUE(refreshed(form));
    EXPECT_EQ(form.LabelSummary->text(),
              u("идут 1, закончили 0, нет связи 0, устаревших 1, время в будущем 1"));
    EXPECT_EQ(learnersShown(form), (QStringList{u("Иванов"), u("Спешит"), u("Вчерашний")}));
    EXPECT_EQ(form.GridRuns->model()->index(2, TRoomTable::LastAction).data().toString(), u("устарел"));
    ASSERT_TRUE(form.BitBtnClear->isEnabled());
    answerClearing(form, u("Да"),
                   u("Убрать из таблицы строки «устарел» (1)? Программы этих компьютеров не отвечают с "
                     "прошлых дней.\n\nУбрать из таблицы строки «время в будущем» (1)? Они записаны "
                     "позже, чем показывают часы этого компьютера, больше чем на 5 минут: проверьте часы тех "
                     "компьютеров. Если тест там еще идет, строка вернется."));
    ASSERT_TRUE(refreshed(form));
    EXPECT_EQ(form.LabelSummary->text(), u("идут 1, закончили 0, нет связи 0"));
    EXPECT_FALSE(form.BitBtnClear->isEnabled());
    EXPECT_EQ(QDir(RunStatusFolder(folder)).entryList(QDir::Files), QStringList{"status-a.json"});
}

// With the teacher's ledger: the window copies the record it sees, shows who owns its file, and marks the
// row once the learner edits the record, and a second record of the same learner for the test.
TEST_F(RoomFormFixture, MarksTheRecordsAgainstItsLedgerAndShowsTheirOwners)
{
    const QString ledgerRoot = folder + "-ledger";
    TRoomForm form(folder, shell, 1h, ledgerRoot);
    form.show();
    ASSERT_TRUE(refreshed(form));

    TRunRecord record;
    record.RunId = "first";
    record.TestName = u("Физика");
    record.TestDigest = "aaaa";
    record.LearnerName = u("Петров П.П.");
    record.Score = 5.0;
    record.ScoreText = "5,00";
    record.Started = Now.addSecs(-900);
    record.Ended = QDateTime::currentDateTime();
    record.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAtOnce};
    const QString path = WriteReportAndRecord(folder, record.LearnerName, "<html></html>", record).RecordPath;
    ASSERT_TRUE(refreshed(form));
    const QAbstractItemModel* shown = form.GridRuns->model();
    ASSERT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(shown->headerData(TRoomTable::Account, Qt::Horizontal).toString(), u("Учетная запись"));
    EXPECT_EQ(shown->headerData(TRoomTable::Marks, Qt::Horizontal).toString(), u("Отметки"));
    EXPECT_EQ(shown->index(0, TRoomTable::Account).data().toString(), AccountName(::geteuid()));
    EXPECT_EQ(shown->index(0, TRoomTable::Marks).data().toString(), QString());
    const QString ledger = LedgerFolderOf(ledgerRoot, folder);
    EXPECT_EQ(QDir(ledger).entryList({"copy-*.json"}, QDir::Files), QStringList{"copy-run-first.json"});
    EXPECT_EQ(QDir(ledger).entryList({"watch-*.json"}, QDir::Files).size(), 1);

    QByteArray content = testsupport::readBytes(path);
    content.replace("\"ending\": \"completed\"", "\"ending\": \"broken_off\"");
    testsupport::writeBytes(path, content);
    record.RunId = "second";
    record.LearnerName = u("петров п. п.");
    record.Started = Now.addSecs(-300);
    WriteReportAndRecord(folder, u("Петров П.П."), "<html></html>", record);
    ASSERT_TRUE(refreshed(form));
    ASSERT_EQ(shown->rowCount(), 2);
    QStringList marks;
    for (int row = 0; row < shown->rowCount(); ++row)
        marks << shown->index(row, TRoomTable::Marks).data().toString();
    marks.sort();
    EXPECT_EQ(marks, (QStringList{u("изменён после сдачи"), u("повтор")}));
    EXPECT_EQ(form.LabelSummary->text(), u("идут 0, закончили 2, нет связи 0"));
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The page "Результаты" as the teacher uses it, on the offscreen platform: the table filtered and sorted,
// an addition entered, a report opened with Enter and printed to a PDF file, the table exported.
#include <gtest/gtest.h>

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QScatterSeries>
#include <QTableWidget>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "docserver/DocumentServerWorker.h"
#include "report/ClassTable.h"
#include "results/MarkRuleEditor.h"
#include "results/ResultsPage.h"
#include "results/ResultsTable.h"
#include "tests/results/ResultRecords.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/SshfsShare.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/WebBrowser.h"

namespace {

using testsupport::findControl;

// Each test starts with a shown page that has read one folder of three runs: Иванов 4,40 and
// Сидоров 3,20 in group 10-А, and Петров 5,00 in 10-Б. The helpers look at the view's model, so
// they see what the filter and the sorting leave on screen.
class ResultsPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The one run with a qualitative question, which is what makes an addition possible; the
        // other two serve as the contrary case.
        TRunRecord first = testsupport::run("Физика", "Иванов Иван", "10-А", 4, 1);
        first.QualitativeShown = true;
        first.QualitativeQuestion = "Что такое сила?";
        first.Answer = "Мера взаимодействия тел";
        runs = {first, testsupport::run("Физика", "Петров Пётр", "10-Б", 5, 2),
                testsupport::run("Физика", "Сидоров", "10-А", 2, 3)};
        for (const TRunRecord& run : runs) {
            testsupport::place(folder.path(), run);
            // The record names its report but does not contain it, so the page is written beside
            // it for the tests that open or print one.
            testsupport::writeBytes(
                folder.filePath(run.ReportFile),
                ("<html><body><p>Отчет: " + run.LearnerName + "</p></body></html>").toUtf8());
        }
        page = std::make_unique<TResultsPage>(QStringList{folder.path()});
        page->resize(1000, 700);
        page->show();
        // Both conditions are needed: the end of the reading alone would not show that all three
        // runs arrived. If this fails, the test's body is not run.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return !page->Reading() && page->Results().RowCount() == 3; }, "the three runs read"));
        view = findControl<QTableView>(page.get(), "ResultsTable");
    }

    // Reads the names from top to bottom of the table, after filter and sorting.
    QStringList shownLearners() const
    {
        QStringList names;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            names << view->model()->index(row, TResultsTable::Learner).data().toString();
        return names;
    }

    void select(const QString& learner)
    {
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, TResultsTable::Learner).data().toString() == learner) {
                // The table takes the focus as well as the selection, as after a click, because a
                // test may go on to send it a key.
                view->setFocus();
                view->selectRow(row);
                return;
            }
        // Marks the test as failed but does not end it, so the steps that follow still run, with
        // the former selection.
        ADD_FAILURE() << "no row of " << learner.toStdString();
    }

    // Gives an empty string both for an empty cell and for a learner who is not in the table; one
    // test relies on the second to show that a row has gone.
    QString cell(const QString& learner, TResultsTable::TColumn column) const
    {
        for (int row = 0; row < view->model()->rowCount(); ++row)
            if (view->model()->index(row, TResultsTable::Learner).data().toString() == learner)
                return view->model()->index(row, column).data().toString();
        return {};
    }

    // Declared ahead of the page, so it is removed after the page is destroyed.
    QTemporaryDir folder;
    // In the order placed, so runs[0] is Иванов and runs[1] is Петров; tests use them for the run
    // ids and the file names.
    std::vector<TRunRecord> runs;
    std::unique_ptr<TResultsPage> page;
    // Belongs to the page and is valid as long as the page is.
    QTableView* view = nullptr;
};

// Drives the real controls, not the page's methods. The name and the group are tried one at a
// time, with the former filter taken off first, so each list shows the effect of one filter.
TEST_F(ResultsPageTest, FiltersAsTheTeacherTypesAndSortsByAClickedColumn)
{
    EXPECT_EQ(shownLearners(), (QStringList{"Сидоров", "Петров Пётр", "Иванов Иван"})) << "newest first";
    testsupport::typeText(findControl<QLineEdit>(page.get(), "NameFilter"), "петр");
    EXPECT_EQ(shownLearners(), (QStringList{"Петров Пётр"})) << "ё as е, case aside";
    findControl<QLineEdit>(page.get(), "NameFilter")->clear();
    auto* groups = findControl<QComboBox>(page.get(), "GroupFilter");
    // Two groups and the entry for everyone, which stands first; index 0 below therefore removes
    // the filter.
    ASSERT_EQ(groups->count(), 3);
    groups->setCurrentIndex(groups->findText("10-А"));
    EXPECT_EQ(shownLearners(), (QStringList{"Сидоров", "Иванов Иван"}));
    EXPECT_TRUE(findControl<QLabel>(page.get(), "Summary")
                    ->text()
                    .startsWith(QString::fromUtf8("Прохождений: 2, завершено: 2")));
    groups->setCurrentIndex(0);

    QHeaderView* header = view->horizontalHeader();
    // Clicks a little inside the column's heading, away from its edge, where a press would start
    // resizing. The position is asked for again before the second click.
    testsupport::mouseClick(
        header->viewport(),
        QPoint(header->sectionViewportPosition(TResultsTable::Score) + 5, header->height() / 2));
    const QStringList once = shownLearners();
    testsupport::mouseClick(
        header->viewport(),
        QPoint(header->sectionViewportPosition(TResultsTable::Score) + 5, header->height() / 2));
    const QStringList twice = shownLearners();
    // The scores are 3,20, 4,40 and 5,00. The first click sorts upwards and the second turns the
    // order round.
    EXPECT_EQ(once, (QStringList{"Сидоров", "Иванов Иван", "Петров Пётр"})) << "by the score, lowest first";
    EXPECT_EQ(twice, (QStringList{"Петров Пётр", "Иванов Иван", "Сидоров"}));
    EXPECT_TRUE(findControl<QLabel>(page.get(), "MarkRule")->text().startsWith(QString::fromUtf8("Оценка")));
}

// The table of questions and the charts are worked out from the runs in view, so changing the name
// filter must change the bars.
TEST_F(ResultsPageTest, TheTestsQuestionsAndBothChartsFollowTheShownRuns)
{
    auto* items = findControl<QTableWidget>(page.get(), "ItemAnalysis");
    // The questions' figures may come later than the rows of runs that SetUp waited for, so they
    // are waited for separately.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return items->rowCount() == 5; }, "the five questions' figures"));
    EXPECT_EQ(items->item(0, 2)->text(), "3") << "asked in each of the three runs";
    // The weakest of the three runs has its first two questions right at once, so the first
    // question counts 3 of 3.
    EXPECT_EQ(items->item(0, 3)->text(), "3") << "right at once in each";
    // Looks the chart up anew at each call, so a chart whose series was replaced is read
    // correctly. It gives an empty list when there is no bar series, which fails the comparison
    // instead of crashing.
    const auto barsOf = [&] {
        const auto* chart = findControl<QChartView>(page.get(), "MarksChart")->chart();
        const auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0));
        QList<qreal> values;
        if (bars && !bars->barSets().isEmpty())
            for (int i = 0; i < bars->barSets()[0]->count(); ++i)
                values << bars->barSets()[0]->at(i);
        return values;
    };
    // The bars stand for the marks 2, 3, 4 and 5: 3,20 gives a 3, 4,40 a 4 and 5,00 a 5.
    EXPECT_EQ(barsOf(), (QList<qreal>{0, 1, 1, 1})) << "one 3, one 4 and one 5";
    testsupport::typeText(findControl<QLineEdit>(page.get(), "NameFilter"), "ов");
    EXPECT_EQ(barsOf(), (QList<qreal>{0, 1, 1, 1})) << "Сидоров, Петров and Иванов all match";
    // Replaces the typed "ов" as a whole; typing would have added to it.
    findControl<QLineEdit>(page.get(), "NameFilter")->setText("Петров");
    EXPECT_EQ(barsOf(), (QList<qreal>{0, 0, 0, 1}));
    const auto* points = qobject_cast<QScatterSeries*>(
        findControl<QChartView>(page.get(), "ItemsChart")->chart()->series().value(0));
    ASSERT_NE(points, nullptr);
    // The filter is still down to one run here, and the chart must nevertheless hold a point for
    // each of the five questions.
    EXPECT_EQ(points->count(), 5) << "a point for each question with its discrimination";
}

// Follows one addition from the list box to the teacher's file, the table, the class table and a
// second page that reads the folder afresh. The learner's own record must not change by a byte.
TEST_F(ResultsPageTest, AnAdditionEnteredIsKeptInTheTeachersFileAndChangesTotalAndMark)
{
    select("Петров Пётр");
    auto* addition = findControl<QComboBox>(page.get(), "Addition");
    EXPECT_FALSE(addition->isEnabled()) << "no qualitative answer, no addition";
    select("Иванов Иван");
    ASSERT_TRUE(addition->isEnabled());
    EXPECT_EQ(findControl<QWidget>(page.get(), "LearnersAnswer")->property("plainText").toString(),
              "Мера взаимодействия тел");
    // The page gets model answers from a function it asks about a run; an empty string means that
    // there is none for that question.
    page->SetModelAnswers([](const TRunRecord& run) {
        return run.QualitativeQuestion == "Что такое сила?"
                   ? QString("Мера воздействия одного тела на другое")
                   : QString();
    });
    // Иванов was already selected when the function was set. Moving to another row and back makes
    // the page fill the panel again, now with the function at hand.
    select("Сидоров");
    select("Иванов Иван");
    EXPECT_EQ(findControl<QWidget>(page.get(), "ModelAnswer")->property("plainText").toString(),
              "Мера воздействия одного тела на другое")
        << "beside the learner's answer";
    EXPECT_EQ(cell("Иванов Иван", TResultsTable::Mark), "4");
    // Taken before the addition, for the comparison with the file afterwards.
    const QByteArray record = testsupport::readBytes(folder.filePath(RecordFileNameOf(runs[0].ReportFile)));
    addition->setCurrentIndex(addition->findText("0,1"));
    // QComboBox emits `activated` for a user's choice and not for setCurrentIndex, so the test has
    // to emit it itself.
    emit addition->activated(addition->currentIndex());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->WritingAddition(); }, "the addition written"));
    EXPECT_EQ(cell("Иванов Иван", TResultsTable::Addition), "0,1");
    // 4,40 + 0,10 = 4,50, which turns the 4 seen above into a 5.
    EXPECT_EQ(cell("Иванов Иван", TResultsTable::Total), "4,50");
    EXPECT_EQ(cell("Иванов Иван", TResultsTable::Mark), "5");
    // Kept as whole tenths under the run's id, so 1 is the 0,1 that was chosen.
    EXPECT_EQ(ReadTeacherAdditions(folder.path()).Of(runs[0].RunId), 1);
    EXPECT_EQ(testsupport::readBytes(folder.filePath(RecordFileNameOf(runs[0].ReportFile))), record)
        << "the learner's record stays as the learner's program wrote it";
    // The class table is waited for on its own, as it may be rebuilt after the addition is
    // written. The value stands in quotes there because its decimal comma could be taken for a
    // separator.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return QString::fromUtf8(testsupport::readBytes(folder.filePath(ClassTableCsvName)))
                .contains("\"0,1\"");
        },
        "the class table rebuilt with the addition"));

    // A second page on the same folder shares no memory with the first, so the mark it shows must
    // come from what was written to disk.
    TResultsPage again(QStringList{folder.path()});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !again.Reading() && again.Results().RowCount() == 3; },
                                       "the folder read again"));
    // Without this flag the loop would pass unnoticed if the run were missing from the second
    // page.
    bool found = false;
    for (size_t row = 0; row < again.Results().RowCount(); ++row)
        if (again.Results().Record(row).RunId == runs[0].RunId) {
            found = true;
            EXPECT_EQ(again.Results().Mark(row), 5) << "read back with the folder";
        }
    EXPECT_TRUE(found);
}

TEST_F(ResultsPageTest, EnterOpensTheReportInTheProgramsViewWhichPrintsToAPdfFile)
{
    // Stands in for the system's opener: it notes the files it is asked to open, so no browser
    // starts during the test.
    RecordingShellOpener shell;
    page->SetShellOpener(&shell);
    select("Петров Пётр");
    testsupport::keyClick(view, Qt::Key_Return);
    ASSERT_NE(page->ReportView(), nullptr);
    // The view must show the file that the selected row's record names, read from the reports
    // folder.
    EXPECT_EQ(page->ReportView()->LocationPath(), folder.filePath(runs[1].ReportFile));
    EXPECT_TRUE(page->ReportView()->ReadableText().contains(QString::fromUtf8("Отчет: Петров Пётр")));
    EXPECT_TRUE(findControl<QDialog>(page.get(), "ReportDialog")->isVisible());
    testsupport::mouseClick(findControl<QWidget>(page.get(), "OpenInBrowser"));
    EXPECT_EQ(shell.opened(), (QStringList{folder.filePath(runs[1].ReportFile)}));

    for (const bool report : {true, false}) {
        SCOPED_TRACE(report ? "the report" : "the table");
        const QString pdf = folder.filePath(report ? "report.pdf" : "table.pdf");
        // A new printer for each pass, with its own output file. The PDF format writes to that
        // file, so no printing device is needed.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (report)
            page->PrintReport(printer);
        else
            page->PrintTable(printer);
        // Checks the signature at the start of a PDF file, which shows that one was produced but
        // not what is on its pages.
        EXPECT_TRUE(testsupport::readBytes(pdf).startsWith("%PDF"));
    }
}

// Runs three exports: to CSV, to a spreadsheet with no document server, and to the same
// spreadsheet once a server is set. The file's extension decides which way the export goes.
TEST_F(ResultsPageTest, ExportsTheShownTableAsCsvAndThroughTheDocumentServer)
{
    // "ов" occurs in all three names, so the filter is in use and the table still has three rows.
    testsupport::typeText(findControl<QLineEdit>(page.get(), "NameFilter"), "ов");
    QStringList finished;
    // Notes each export as file, colon and reason of failure, so an entry that ends with a colon
    // is a success.
    QObject::connect(page.get(), &TResultsPage::ExportFinished,
                     [&](const QString& file, const QString& failure) { finished << file + ":" + failure; });
    const QString csv = folder.filePath("table.csv");
    page->ExportTo(csv);
    const QList<QStringList> rows =
        testsupport::parseCsv(QString::fromUtf8(testsupport::readBytes(csv).mid(3)));
    // The headings and three runs; Сидоров comes first because the export keeps the order on
    // screen, newest first.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].first(), "Фамилия и инициалы");
    EXPECT_EQ(rows[1].first(), "Сидоров");

    const QString xlsx = folder.filePath("table.xlsx");
    page->ExportTo(xlsx);
    EXPECT_FALSE(finished.last().endsWith(":")) << "without a document server, said so";
    RecordingWordApplication server;
    // Holds the recording server by reference, so it is declared after it and destroyed before it.
    TDocumentServerWorker worker(server);
    page->SetDocumentServer(&worker);
    page->ExportTo(xlsx);
    // The first two exports had told their result by the time ExportTo returned; this one goes
    // through the worker and has to be waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.size() == 3; }, "the third export's end"));
    EXPECT_EQ(finished.last(), xlsx + ":");
    EXPECT_TRUE(server.calls().contains("SaveTableAsSpreadsheet(" + xlsx + ", xlsx, 6)"))
        << server.calls().join('\n').toStdString();
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(xlsx)).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith("Сидоров\t10-А\t")) << lines[2].toStdString();
    // The decimal point shows that the values went over as numbers, since the page itself would
    // write 3,20. The two tabs in a row are the empty addition.
    EXPECT_TRUE(lines[2].contains("\t3.2\t\t3.2\t3\t")) << "score, no addition, total, mark as numbers";
}

// A reading that finds its folder missing must not empty the table: the runs of the last reading
// stay, and the status line says both what went wrong and that the rows are old.
TEST_F(ResultsPageTest, AFolderGoneAtTheNextReadingLeavesWhatWasShown)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().rename(folder.path(), elsewhere.filePath("away")));
    testsupport::mouseClick(findControl<QWidget>(page.get(), "Reload"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->Reading(); }, "the reading's end"));
    EXPECT_EQ(page->Results().RowCount(), 3u);
    EXPECT_EQ(shownLearners().size(), 3);
    const QString status = findControl<QLabel>(page.get(), "ResultsStatus")->text();
    EXPECT_TRUE(status.contains(QString::fromUtf8("Нет папки"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QString::fromUtf8("Показано прочитанное при прошлом чтении")))
        << status.toStdString();
    // Puts the folder back where the fixture's QTemporaryDir expects it when it comes to remove
    // it.
    ASSERT_TRUE(QDir().rename(elsewhere.filePath("away"), folder.path()));
}

// The broken JSON and the pipe count as two skipped files. The missing folder is told separately
// and does not add to that number.
TEST(ResultsPage, SaysHowManyFilesItSkippedAndWhichFolderItCouldNotRead)
{
    QTemporaryDir folder;
    testsupport::place(folder.path(), testsupport::run("Физика", "Иванов", "101", 5, 1));
    testsupport::writeBytes(folder.filePath("Отчет_мусор.json"), "{ not json");
    testsupport::makePipe(folder.filePath("Отчет_труба.json"));
    TResultsPage page(QStringList{folder.path(), folder.filePath("gone")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page.Reading(); }, "the reading's end"));
    const QString status = findControl<QLabel>(&page, "ResultsStatus")->text();
    EXPECT_TRUE(status.contains(QString::fromUtf8("пропущено файлов: 2"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QString::fromUtf8("Нет папки"))) << status.toStdString();
    EXPECT_EQ(page.Results().RowCount(), 1u);
    // What counts is the number of folders given, not of those read: one of the two is missing,
    // and the column is still shown.
    EXPECT_FALSE(findControl<QTableView>(&page, "ResultsTable")->isColumnHidden(TResultsTable::Folder))
        << "with two folders, each row names its own";
}

// The editor and the page are joined by one signal, so saving must reach the marks without a new
// reading of the folder.
TEST_F(ResultsPageTest, ARuleSavedInTheEditorGivesTheMarksAtOnce)
{
    TMarkRuleEditor editor;
    QObject::connect(&editor, &TMarkRuleEditor::RuleSaved, page.get(), &TResultsPage::SetMarkRule);
    auto* four = findControl<QLineEdit>(&editor, "FourFrom");
    // Selects the old value so that the typed one replaces it.
    four->selectAll();
    testsupport::typeText(four, "4,5");
    // The 5 begins at 4,50 by default, so a 4 from 4,50 would leave no total that earns a 4; the
    // button stays off until the threshold is lower.
    EXPECT_FALSE(findControl<QWidget>(&editor, "SaveRule")->isEnabled()) << "a 4 from where the 5 begins";
    four->selectAll();
    testsupport::typeText(four, "4,3");
    ASSERT_TRUE(findControl<QWidget>(&editor, "SaveRule")->isEnabled());
    testsupport::mouseClick(findControl<QWidget>(&editor, "SaveRule"));
    // Only the 4 was changed: the 5 from 4,50 and the 3 from 2,50 are kept from the default rule.
    EXPECT_EQ(ConfiguredMarkRule(), *MarkRuleOf(450, 430, 250));
    // 4,40 lies between 4,30 and 4,50 and 3,20 between 2,50 and 4,30. Both marks are the same as
    // under the default rule, so it is the rule's text below that shows the change.
    EXPECT_EQ(cell("Иванов Иван", TResultsTable::Mark), "4");
    EXPECT_EQ(cell("Сидоров", TResultsTable::Mark), "3");
    EXPECT_TRUE(
        findControl<QLabel>(page.get(), "MarkRule")->text().contains(QString::fromUtf8("4 — от 4,30")));
    // The default rule is saved at once, without a press on SaveRule. The rule is kept outside the
    // page, so this also leaves the default for tests that run later, whose expected marks rest on
    // it.
    testsupport::mouseClick(findControl<QWidget>(&editor, "ProgramsRule"));
    EXPECT_EQ(ConfiguredMarkRule(), TMarkRule{});
}

} // namespace

// Goes from one folder to three and back to one, watching the rows, the column of folders and the
// signal that tells the new list.
TEST_F(ResultsPageTest, FoldersAddedAreMergedByTestEachRowNamingItsFolderAndOneRemovedGoes)
{
    QTemporaryDir secondRoom;
    QTemporaryDir thirdRoom;
    testsupport::place(secondRoom.path(), testsupport::run("Физика", "Кузнецов", "11-А", 3, 11));
    testsupport::place(thirdRoom.path(), testsupport::run("Физика", "Смирнова", "11-Б", 5, 12));
    // Each list the page tells is kept, so the test can count the changes as well as see the last
    // one.
    QList<QStringList> told;
    QObject::connect(page.get(), &TResultsPage::FoldersChanged,
                     [&](const QStringList& folders) { told << folders; });

    EXPECT_TRUE(view->isColumnHidden(TResultsTable::Folder)) << "one folder names no folder";
    page->AddFolder(secondRoom.path());
    page->AddFolder(thirdRoom.path());
    // The same path with a slash at its end must be recognised as a folder already in the list: no
    // second entry and no signal.
    page->AddFolder(thirdRoom.path() + "/");
    // The folders are added without waiting between them, so the test waits for both the end of
    // the reading and the full count of 3 + 1 + 1 runs.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->Reading() && page->Results().RowCount() == 5; },
                                       "the runs of three folders read"));
    ASSERT_EQ(page->Results().Tests().size(), 1u) << "one test, merged by its name and digest";
    EXPECT_EQ(shownLearners().size(), 5);
    EXPECT_FALSE(view->isColumnHidden(TResultsTable::Folder));
    // The cell shows the path with the platform's own separators, so the expected path is
    // converted in the same way.
    EXPECT_EQ(cell("Иванов Иван", TResultsTable::Folder), QDir::toNativeSeparators(folder.path()));
    EXPECT_EQ(cell("Кузнецов", TResultsTable::Folder), QDir::toNativeSeparators(secondRoom.path()));
    EXPECT_EQ(cell("Смирнова", TResultsTable::Folder), QDir::toNativeSeparators(thirdRoom.path()));
    const QStringList three{folder.path(), secondRoom.path(), thirdRoom.path()};
    ASSERT_EQ(told.size(), 2) << "the same folder again is not added";
    EXPECT_EQ(told.last(), three);

    // The first folder, selected in the list and removed by its button.
    auto* list = findControl<QListWidget>(page.get(), "ReportsFolders");
    ASSERT_EQ(list->count(), 3);
    list->setCurrentRow(0);
    testsupport::mouseClick(findControl<QWidget>(page.get(), "RemoveFolder"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->Reading() && page->Results().RowCount() == 2; },
                                       "the two folders left read"));
    EXPECT_EQ(told.last(), (QStringList{secondRoom.path(), thirdRoom.path()}));
    // An empty answer from the helper means here that the learner's row is gone.
    EXPECT_EQ(cell("Иванов Иван", TResultsTable::Folder), QString()) << "no row of the removed folder";
    EXPECT_EQ(cell("Кузнецов", TResultsTable::Folder), QDir::toNativeSeparators(secondRoom.path()));

    // Positions move up after a removal, so 0 is now the second room and the third remains.
    page->RemoveFolder(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->Reading() && page->Results().RowCount() == 1; },
                                       "the last folder read"));
    EXPECT_TRUE(view->isColumnHidden(TResultsTable::Folder));
    EXPECT_FALSE(findControl<QWidget>(page.get(), "RemoveFolder")->isEnabled()) << "the last folder stays";
    // With one folder left the call does nothing, just as the button is disabled; the list must
    // not become empty.
    page->RemoveFolder(0);
    EXPECT_EQ(page->Folders(), QStringList{thirdRoom.path()});
}

// An addition on a share whose server stopped answering: the write waits there, the window does not.
TEST(ResultsPage, AnAdditionOnAHungShareLeavesTheWindowThreadFree)
{
    testsupport::TSshfsShare share(testsupport::temporaryDirectory(), 1);
    // Skips the test with the share's own reason when it can't be set up on this machine.
    if (!share.WhyNot().isEmpty())
        GTEST_SKIP() << share.WhyNot().toStdString();
    TRunRecord run = testsupport::run("Физика", "Иванов", "10-А", 4, 1);
    // Without a qualitative question the page offers no addition for the run.
    run.QualitativeShown = true;
    run.QualitativeQuestion = "Что такое сила?";
    // Placed in the server's own folder, while the page reads it through the mount.
    testsupport::place(share.ServerFolder(), run);
    auto page = std::make_unique<TResultsPage>(QStringList{share.Mount(0)});
    page->show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->Reading() && page->Results().RowCount() == 1; },
                                       "the run read over the share"));
    findControl<QTableView>(page.get(), "ResultsTable")->selectRow(0);
    // A text that no result would give: it tells "no answer yet" from an empty string, which means
    // the addition was written.
    QString failure = "not answered";
    QObject::connect(page.get(), &TResultsPage::AdditionWritten,
                     [&](const QString&, const QString& why) { failure = why; });

    // Comes after the reading has ended, since the reading goes through the same mount and would
    // wait as well.
    share.Hang(0);
    page->SetAdditionOfSelected(2);
    // The window thread answers its events while the write waits on the share.
    bool answered = false;
    // A timer of zero runs when the thread next handles its events, so the flag can't be set while
    // the thread is stuck in a write.
    QTimer::singleShot(0, page.get(), [&] { answered = true; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return answered; }, "the window thread's next event"));
    // The write must still be under way with no result told; otherwise the share did not hold it
    // up and the test would prove nothing.
    EXPECT_TRUE(page->WritingAddition());
    EXPECT_EQ(failure, "not answered");
    // The wait below can end only when the share answers again, so this has to come first.
    share.Answer(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->WritingAddition(); }, "the addition written"));
    EXPECT_EQ(failure, QString()) << failure.toStdString();
    EXPECT_EQ(page->Results().Addition(0), 2);
    // Read from the server's folder and not through the mount, which shows that the addition, 0,2
    // as two tenths, really arrived there.
    EXPECT_EQ(ReadTeacherAdditions(share.ServerFolder()).Of(run.RunId), 2);
    // Destroys the page while `failure`, which its signal's handler writes to, still exists. Left
    // to the end of the test, the page would outlive it, because locals are destroyed in reverse
    // order of declaration.
    page.reset();
}

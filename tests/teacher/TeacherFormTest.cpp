// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>

#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QScopeGuard>

#include "room/RoomFormUnit.h"
#include "report/RunRecord.h"
#include "results/ResultsPage.h"
#include "results/ResultsTable.h"
#include "teacher/CheckTestPage.h"
#include "teacher/SettingsPage.h"
#include "teacher/TeacherFormUnit.h"
#include "tests/results/ResultRecords.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowTesting.h"

using namespace testsupport;

namespace {

// Drives the teacher's window the way a user does and checks what its pages show. The fixture
// registers scripted words with a recording office, writes a file at the same path in a temporary
// folder, and builds the window over both. Readings and page building finish later than the call
// that starts them, so the tests connect to the page's signals first, start a reading, and wait
// for a condition before they look at the widgets. One test runs a real office on the sample test
// instead, and the last one ties the results page to the test open on the check page.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Two questions, the second without text, and a qualitative one.
QStringList testWords(const QString& firstQuestion)
{
    // The marks decide the structure. "!! " opens a question and "** " an answer, the first answer
    // being the correct one. "!!** " opens a question and at once its first answer, which is how
    // the second question comes to have no text. After QuestionsBegin the single "** " holds the
    // model answer, "Потому".
    return {"TestBegin\r",
            "!! ",
            firstQuestion + "\r",
            "** ",
            "4\r",
            "** ",
            "5\r",
            "!!** ",
            u("Меркурий\r"),
            "** ",
            u("Венера\r"),
            "TestEnd\r",
            "QuestionsBegin\r",
            "!! ",
            u("Почему?\r"),
            "** ",
            u("Потому\r"),
            "QuestionsEnd"};
}

// Every test gets its own window, server, office and shell; gtest builds the fixture anew for each
// one, so a reading or an opened file recorded in one test cannot be seen in the next.
class TeacherForm : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the test file and its document exist before the window does, and so
        // do the folders for pages and reports. The window is shown at the end, because
        // isVisible() on its controls is false while the window is hidden.
        testFile = QDir(temporaryDirectory()).filePath(u("Тест.doc"));
        writeTest(u("Сколько будет 2+2?"));
        QDir().mkpath(pagesFolder);
        QDir().mkpath(reportsFolder);
        server = std::make_shared<TDocumentServerWorker>(office);
        // The services are given by position, and three of them are plain paths: swapping two
        // would still compile. The order is reports, shell, server, pages, ledger. The ledger
        // folder is not created here, unlike the other two.
        form = std::make_unique<TTeacherForm>(TTeacherForm::TServices{
            reportsFolder, shell, server, pagesFolder, QDir(temporaryDirectory()).filePath("ledger")});
        form->show();
    }
    void TearDown() override
    {
        // The window goes while the fixture still holds the server, so the fixture's share is
        // never the one that ends the server under a living window.
        form.reset();
        server.reset();
    }

    // The file on disk and the document the recording office opens for it.
    void writeTest(const QString& firstQuestion)
    {
        // The listed words come from this registration. The bytes written below are only the
        // question's text and serve to make the file exist; QFile closes and flushes them when it
        // goes out of scope.
        office.addDocument(testFile, testWords(firstQuestion));
        QFile file(testFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(firstQuestion.toUtf8());
    }

    TCheckTestPage& page() { return *form->CheckTestPage; }

    // An ASSERT that fails in this helper leaves the helper only, and the calling test goes on. It
    // can be called more than once in a test, as the cancel test does after its hung reading.
    void openAndWait()
    {
        bool shown = false;
        const QMetaObject::Connection connection =
            QObject::connect(&page(), &TCheckTestPage::ListingShown, form.get(), [&shown] { shown = true; });
        // The lambda writes to a local of this call, so the connection must end with the call: a
        // later ListingShown, such as the one after a change on disk, would otherwise write to a
        // dead variable.
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(connection); });
        page().OpenTest(testFile);
        // Checked before the helper starts to wait, so the busy signs must be up by the time
        // OpenTest returns.
        EXPECT_TRUE(page().ProgressBusy->isVisible() && page().BitBtnCancel->isVisible())
            << "the reading shows that it goes on, and how to stop it";
        ASSERT_TRUE(waitUntil([&] { return shown; }, "until shown"));
        // ListingShown alone does not prove the page idle, so the end of the work is waited for
        // separately.
        ASSERT_TRUE(waitUntil([&] { return !page().Busy(); }, "until !page().Busy()"));
    }

    // Compares text without markup, so a change of styling in a page does not break the checks.
    QString shownText(TWebBrowser* view) const { return view->toPlainText(); }

    const QString pagesFolder = QDir(temporaryDirectory()).filePath("pages");
    const QString reportsFolder = QDir(temporaryDirectory()).filePath("reports");
    QString testFile;
    // Declared ahead of the server and the form that are built from them. Members are destroyed in
    // reverse order, so the office and the shell go last.
    RecordingWordApplication office;
    RecordingShellOpener shell;
    std::shared_ptr<TDocumentServerWorker> server;
    std::unique_ptr<TTeacherForm> form;
};

TEST_F(TeacherForm, HasTheFourPagesWithTheRoomsOwnWindowAsOne)
{
    EXPECT_EQ(form->windowTitle(), u("Преподаватель"));
    QStringList captions;
    // The ampersand in a tab's text marks its access key and is not part of the caption.
    for (int i = 0; i < form->TabPages->count(); ++i)
        captions << form->TabPages->tabText(i).remove(u'&');
    EXPECT_EQ(captions, (QStringList{u("Проверка теста"), u("Результаты"), u("Класс"), u("Настройки")}));
    // Tabs count from 0, so index 2 is the third caption, "Класс".
    EXPECT_EQ(form->TabPages->widget(2), form->RoomPage);
    EXPECT_FALSE(form->RoomPage->isWindow())
        << "the room's window is a page of the desk, not a window beside it";
    EXPECT_EQ(form->TabPages->widget(1)->objectName(), "ResultsPage");
    EXPECT_NE(form->SettingsPage->findChild<QWidget*>("MarkRuleEditor"), nullptr);
}

TEST_F(TeacherForm, ListsTheTestAsTheCheckerDoesWithTheWarningsFirst)
{
    openAndWait();
    const TTestListing& listing = page().Listing();
    // An ASSERT, since the checks below index into the questions and their tree items.
    ASSERT_EQ(listing.Questions.size(), 2);
    ASSERT_EQ(page().ListWarnings->count(), listing.Warnings.size());
    EXPECT_EQ(page().ListWarnings->item(0)->text(),
              u("Вопрос №2 без текста: ученик увидит только варианты ответа."));

    // The top level holds one item per question and then one group for the qualitative ones:
    // indexes 0 and 1 are the questions, 2 is the group. Inside the group the questions are
    // children and their model answers grandchildren.
    QTreeWidget* tree = page().TreeListing;
    ASSERT_EQ(tree->topLevelItemCount(), 3) << "two questions and the qualitative ones";
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u("Вопрос №1. Сколько будет 2+2?"));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), u("1) 4   ✔ правильный"));
    EXPECT_EQ(tree->topLevelItem(0)->child(1)->text(0), u("2) 5"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), u("Качественные вопросы"));
    ASSERT_EQ(tree->topLevelItem(2)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(2)->child(0)->child(0)->text(0), u("Правильный ответ: Потому"));
    // The scripted words set neither a time limit nor a number of questions to draw, so the
    // summary speaks of no limit and of all 2 questions for each learner.
    EXPECT_TRUE(page().LabelSummary->text().contains(u("Время на тест не ограничено.")));
    EXPECT_TRUE(page().LabelSummary->text().contains(u("Вопросов: 2; каждый слушатель получит все.")));
    EXPECT_TRUE(page().BitBtnEditor->isEnabled());
}

TEST_F(TeacherForm, TheFirstQuestionsPagesShowAndAWarningsClickGoesToItsQuestion)
{
    openAndWait();
    // The pages are built after the listing is shown, so the question's text needs a wait of its
    // own. The answer page is then read without another wait, which means it must be filled by the
    // time the question is.
    ASSERT_TRUE(waitUntil([&] { return shownText(page().BrowserQuestion).contains(u("Сколько будет 2+2?")); },
                          "until shownText(page().BrowserQuestion).contains(u(\"Сколько будет 2+2?\"))"));
    EXPECT_TRUE(shownText(page().BrowserAnswer).contains("4"));
    EXPECT_FALSE(shownText(page().BrowserAnswer).contains("5"))
        << "the correct-answer page holds the correct one";

    // The first warning is about question 2, which is top-level item 1 because the tree counts
    // from 0.
    QListWidgetItem* warning = page().ListWarnings->item(0);
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the list itself.
    mouseClick(page().ListWarnings->viewport(), page().ListWarnings->visualItemRect(warning).center());
    EXPECT_EQ(page().TreeListing->currentItem(), page().TreeListing->topLevelItem(1));
    ASSERT_TRUE(waitUntil([&] { return shownText(page().BrowserQuestion).contains(u("Меркурий")); },
                          "until shownText(page().BrowserQuestion).contains(u(\"Меркурий\"))"));
    EXPECT_TRUE(shownText(page().BrowserQuestion).contains(u("Венера")));
    EXPECT_TRUE(page().LabelQuestionPage->text().contains(u("вопроса №2")));

    // By keys: Enter on the warning goes there too, and not to the room's page, whose Enter opens a report.
    page().GoToQuestion(1);
    page().ListWarnings->setCurrentRow(0);
    keyClick(page().ListWarnings, Qt::Key_Return);
    EXPECT_EQ(page().TreeListing->currentItem(), page().TreeListing->topLevelItem(1));
    // The recording shell would hold a path here had Enter reached a handler that opens a report.
    EXPECT_TRUE(shell.opened().isEmpty());

    // The qualitative question's page and its model answer's.
    page().TreeListing->setCurrentItem(page().TreeListing->topLevelItem(2)->child(0));
    ASSERT_TRUE(waitUntil([&] { return shownText(page().BrowserQuestion).contains(u("Почему?")); },
                          "until shownText(page().BrowserQuestion).contains(u(\"Почему?\"))"));
    EXPECT_TRUE(shownText(page().BrowserAnswer).contains(u("Потому")));
    // Counted after three different pages were shown, so a document left open by the listing or by
    // any of these pages would show up.
    EXPECT_EQ(office.openDocumentCount(), 0) << "every page closes its documents";
}

TEST_F(TeacherForm, TheListingIsReadAgainWhenTheFileChangesOnDisk)
{
    openAndWait();
    // A word processor writes the file in place, or writes a copy and renames it over the file.
    for (const bool replaced : {false, true}) {
        // Names the way of saving in each failure message, since both passes run the same checks.
        SCOPED_TRACE(replaced ? "replaced by a rename" : "written in place");
        bool again = false;
        const QMetaObject::Connection connection =
            QObject::connect(&page(), &TCheckTestPage::ListingShown, form.get(), [&again] { again = true; });
        const auto disconnect = qScopeGuard([&] { QObject::disconnect(connection); });
        const QString question = replaced ? u("Сколько будет 4+4?") : u("Сколько будет 3+3?");
        // The copy lies beside the test under the same folder, so the rename stays within one file
        // system.
        const QString written = replaced ? testFile + ".tmp" : testFile;
        // The new words are registered before the file changes, so that a reading set off by the
        // change finds them. They go under the test's own path in both passes, because that is
        // where the renamed copy ends up.
        office.addDocument(testFile, testWords(question));
        {
            // The enclosing block closes the file before the rename moves it. The dates are 5
            // seconds ahead in the first pass and 10 in the second, so the replacement also
            // differs from what the first pass left behind.
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(question.toUtf8());
            // Dated ahead, so that the file's time tells the change even on a file system of whole seconds.
            file.setFileTime(QDateTime::currentDateTime().addSecs(replaced ? 10 : 5),
                             QFileDevice::FileModificationTime);
        }
        if (replaced) {
            // QFile::rename refuses to replace an existing file; on POSIX systems std::rename
            // swaps the new file in over the old one in one step, as a word processor does.
            ASSERT_EQ(
                std::rename(QFile::encodeName(written).constData(), QFile::encodeName(testFile).constData()),
                0);
        }
        // Nothing here calls OpenTest again: the page has to notice the change by itself.
        ASSERT_TRUE(waitUntil([&] { return again; }, "until again"));
        EXPECT_EQ(page().TreeListing->topLevelItem(0)->text(0), u("Вопрос №1. ") + question);
        ASSERT_TRUE(waitUntil([&] { return shownText(page().BrowserQuestion).contains(question); },
                              "until shownText(page().BrowserQuestion).contains(question)"))
            << "the page shown is built anew from the file as it is now";
    }
}

TEST_F(TeacherForm, OpenInTheEditorHandsTheFileToTheDesktop)
{
    openAndWait();
    mouseClick(page().BitBtnEditor);
    // Comparing the whole list also proves that one click opens the file just once.
    EXPECT_EQ(shell.opened(), QStringList{testFile});
}

TEST_F(TeacherForm, CancelLetsGoOfAReadingThatHangsAndTheNextOneGoesOn)
{
    // Holds the reading inside the office's open call. Waiting until it is blocked makes sure that
    // the cancel lands in the middle of a call and not before it.
    office.blockOn("DocumentsOpenOld");
    page().OpenTest(testFile);
    ASSERT_TRUE(office.waitUntilBlocked());
    ASSERT_TRUE(page().BitBtnCancel->isVisible());
    mouseClick(page().BitBtnCancel);
    // Read straight after the click, without a wait: cancelling must free the page at once
    // although the office call has not returned.
    EXPECT_FALSE(page().Busy());
    EXPECT_FALSE(page().ProgressBusy->isVisible());
    // The hung call is given up apart from the click, so this count is waited for.
    ASSERT_TRUE(
        waitUntil([&] { return office.abandonedCalls() == 1; }, "until office.abandonedCalls() == 1"));
    // A full reading through the same server shows that the abandoned call does not hold up the
    // next one.
    openAndWait();
    EXPECT_EQ(page().Listing().Questions.size(), 2);
}

TEST_F(TeacherForm, AProtectedTestAsksForItsPasswordUntilItOpens)
{
    office.addDocument(testFile, testWords(u("Сколько будет 2+2?")), "secret");
    // Set up before the reading starts, because each password box holds its caller until it is
    // answered. The boxes are expected in order: the first asks, the second, after "wrong", says
    // that the password did not fit.
    ModalAnswers answers(std::chrono::seconds(30));
    answers.expect(u("Пароль"))
        .check([](QWidget* box) {
            EXPECT_TRUE(describeBox(box).contains(u("Тест защищён паролем. Введите пароль.")));
        })
        .type("wrong")
        .click("OK");
    answers.expect(u("Пароль"))
        .check([](QWidget* box) {
            EXPECT_TRUE(describeBox(box).contains(u("Неверный пароль. Попробуйте ещё раз.")));
        })
        .type("secret")
        .click("OK");
    openAndWait();
    // Proves that both boxes appeared; a test that opened without asking would otherwise pass.
    EXPECT_TRUE(answers.waitUntilAnswered());
    EXPECT_EQ(page().Listing().Questions.size(), 2);
}

TEST_F(TeacherForm, AFileThatDoesNotOpenIsSaidOnThePage)
{
    QString failed;
    QObject::connect(&page(), &TCheckTestPage::ListingFailed, form.get(),
                     [&failed](const QString& message) { failed = message; });
    // No file and no registered document exist at this path.
    page().OpenTest(QDir(temporaryDirectory()).filePath("none.doc"));
    // The wait ends on a message that is not empty, so the failure must be reported together with
    // its reason.
    ASSERT_TRUE(waitUntil([&] { return !failed.isEmpty(); }, "until !failed.isEmpty()"));
    EXPECT_TRUE(page().LabelSummary->text().startsWith(u("Не удалось открыть файл")));
    EXPECT_EQ(page().TreeListing->topLevelItemCount(), 0);
}

// The sample test through a real office: the pages are the learner's, formulas and all.
class TeacherFormWithOffice : public testing::Test
{
};

TEST_F(TeacherFormWithOffice, ShowsTheSampleTestsPagesAsTheLearnerSeesThem)
{
    const QString own = QDir(temporaryDirectory()).filePath("desk");
    QDir().mkpath(own);
    RecordingShellOpener shell;
    auto server = std::make_shared<TDocumentServerWorker>(makesRealOffice(own));
    // Declared after the shell and the server, so the window is destroyed before them on every way
    // out, a failed ASSERT included.
    TTeacherForm form({QDir(temporaryDirectory()).filePath("reports"), shell, server, own, own + "/ledger"});
    form.show();
    TCheckTestPage& page = *form.CheckTestPage;
    bool shown = false;
    QObject::connect(&page, &TCheckTestPage::ListingShown, &form, [&shown] { shown = true; });
    page.OpenTest(QString::fromUtf8(SAMPLE_TEST));
    // Two minutes, since a real office has to start and read the document.
    ASSERT_TRUE(waitUntil([&] { return shown; }, "until shown", std::chrono::milliseconds(120000)));
    ASSERT_EQ(page.Listing().Questions.size(), 5);
    ASSERT_EQ(page.Listing().QualitativeQuestions.size(), 2);
    // Only the first line of the question, and of that 20 characters, is looked for. White space
    // is simplified on both sides, because the page may break and space the text differently.
    const QString firstText = page.Listing().Questions[0].Text.section(u'\n', 0, 0).simplified();
    ASSERT_TRUE(waitUntil(
        [&] { return page.BrowserQuestion->toPlainText().simplified().contains(firstText.left(20)); },
        "until page.BrowserQuestion->toPlainText().simplified().contains(firstText.left(20))",
        std::chrono::milliseconds(60000)))
        << page.BrowserQuestion->toPlainText().toStdString();
    // The page shown must be a file directly in the folder given for pages.
    EXPECT_TRUE(QFileInfo(page.BrowserQuestion->LocationPath()).absolutePath() == QDir(own).absolutePath());
    EXPECT_FALSE(page.BrowserAnswer->toPlainText().trimmed().isEmpty());
    form.close();
}

} // namespace

TEST_F(TeacherForm, TheModelAnswerStandsBesideTheLearnersWhenTheRunsTestIsOpenOnTheCheckPage)
{
    openAndWait();
    // The digest ties a run to the content of the test it was taken on. A model answer is shown
    // only when the run's digest equals that of the open test and the run's question is found in
    // it.
    const QString digest = TestContentDigest(page().Test(), page().AdditionalQuestions());
    const auto qualitativeRun = [&](const char* learner, const QString& testDigest, const QString& question) {
        TRunRecord record =
            testsupport::run(u("Тест"), u(learner), "10", 2, 1, TRunEnd::Completed, testDigest);
        record.QualitativeShown = true;
        record.QualitativeQuestion = question;
        record.Answer = u("Не знаю");
        return record;
    };
    // The runs differ in one thing each. Петров's question has spaces and a carriage return around
    // it and must still match, Сидоров's run has another digest, and Козлов's question is not in
    // the test; the last two expect an empty model answer.
    struct Case
    {
        TRunRecord Run;
        QString ModelAnswer;
    } cases[] = {
        {qualitativeRun("Иванов", digest, u("Почему?")), u("Потому")},
        {qualitativeRun("Петров", digest, u("  Почему?\r")), u("Потому")},
        {qualitativeRun("Сидоров", "another-digest", u("Почему?")), QString()},
        {qualitativeRun("Козлов", digest, u("Зачем?")), QString()},
    };
    for (const Case& one : cases)
        testsupport::place(reportsFolder, one.Run);
    auto* results = static_cast<TResultsPage*>(form->ResultsPage);
    results->Reload();
    // Reading() alone could be false before the reading has begun, so the row count is awaited as
    // well.
    ASSERT_TRUE(waitUntil([&] { return !results->Reading() && results->Results().RowCount() == 4; },
                          "the four runs read"));
    form->TabPages->setCurrentWidget(results);
    auto* view = findControl<QTableView>(results, "ResultsTable");
    for (const Case& one : cases) {
        SCOPED_TRACE(one.Run.LearnerName.toStdString());
        // The lookup is checked by itself first, then through the controls, which tells a wrong
        // match from a wrong display.
        EXPECT_EQ(ModelAnswerOnCheckPage(one.Run, page()), one.ModelAnswer);
        // The run's test chosen, then its row: the copy of another digest is a test of its own.
        auto* tests = findControl<QComboBox>(results, "Test");
        bool selected = false;
        // The table lists the runs of the chosen test, so each test is tried until the learner's
        // row turns up. The loops stop there, which keeps that test chosen.
        for (int test = 0; test < tests->count() && !selected; ++test) {
            tests->setCurrentIndex(test);
            for (int row = 0; row < view->model()->rowCount() && !selected; ++row)
                if (view->model()->index(row, TResultsTable::Learner).data().toString() ==
                    one.Run.LearnerName) {
                    view->selectRow(row);
                    selected = true;
                }
        }
        ASSERT_TRUE(selected);
        EXPECT_EQ(findControl<QPlainTextEdit>(results, "ModelAnswer")->toPlainText(), one.ModelAnswer);
        // The note points to the test document exactly when there is no model answer to show.
        EXPECT_EQ(findControl<QLabel>(results, "AdditionNote")->text().contains(u("в документе теста")),
                  one.ModelAnswer.isEmpty());
    }
}

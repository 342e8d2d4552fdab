// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window thread stands still in a whole run of the program's own windows with the real
// office: a heartbeat timer fires every millisecond in whatever event loop runs, and the gap between two of
// its ticks is the longest the windows could not repaint or take a click. The run goes as a learner's
// goes: the launch, the start button, the password dialog and the load of a test of 200 questions with a
// picture in each, the sign-in and every page, a retry and an answer shown, the qualitative window, the
// report and the class table beside 1000 records, and the next learner's sign-in. Then, apart, the load of
// a test of about 200 MB, and the teacher's desk: the same test checked (its listing and the pages of 20
// questions) and the room's page over the records. With TESTIROVANIE_BENCH_STALLS_OVER_MS=N, each stall over
// N ms is told as it ends, with its phase and its moment, to find what causes it.
// TESTIROVANIE_BENCH_QUESTIONS (see TestSize.h) sets the test's size; a test larger than 200 questions asks
// 200 of them, drawn from one pool, so that a run pages as far.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>

#include "bench/PhotoTest.h"
#include "bench/SampleRecord.h"
#include "bench/StallMeter.h"
#include "bench/TableOutput.h"
#include "bench/TestSize.h"
#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"
#include "run/KachVoprosFormUnit.h"
#include "room/RoomFormUnit.h"
#include "run/TestFormUnit.h"
#include "teacher/CheckTestPage.h"
#include "teacher/TeacherFormUnit.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Application.h"

namespace {

using benchsupport::StallMeter;

const int Questions = benchsupport::questionsOfTest(200);
const int AskedQuestions = std::min(Questions, 200);
constexpr int Records = 1000;
// The learner's reading time after a pick, in which the next page is built ahead.
constexpr int ReadingMs = 150;
const QString SignInTitle = QString::fromUtf8("Авторизация слушателя");

QString testBody()
{
    using namespace testsupport;
    QString test = odfGeneratedTest(Questions, true);
    if (AskedQuestions < Questions)
        test.replace(odfParagraph("TestBegin"),
                     odfParagraph("TestBegin") +
                         odfParagraph(QString("RandomQuestions %1").arg(AskedQuestions)));
    return test + odfParagraphs(
                      {"QuestionsBegin", QString::fromUtf8("!! Что такое сила тока?"),
                       QString::fromUtf8("** Заряд, прошедший через сечение проводника за единицу времени."),
                       "QuestionsEnd"});
}

int variantPosition(const TProgram& program, bool right)
{
    const std::vector<int32_t>& order = program.State.VariantOrder;
    for (size_t position = 0; position < order.size(); ++position)
        if ((order[position] == 0) == right)
            return static_cast<int>(position);
    throw std::runtime_error("no such variant");
}

void pick(TProgram& program, bool right)
{
    testsupport::mouseClick(
        program.TestForm->RadioGroupVariants->ItemButton(variantPosition(program, right)));
}

// A wrong pick answered in the retry dialog with `button`.
void pickWrong(TProgram& program, const QString& button)
{
    testsupport::ModalAnswers answers(std::chrono::seconds(60));
    answers.expect(QString::fromUtf8("Ошибка")).click(button);
    pick(program, false);
    if (!answers.waitUntilAnswered())
        throw std::runtime_error("the retry dialog did not come");
}

// The learner waits for what the office is still building, as the window shows it.
void waitUntil(const std::function<bool()>& shown, const char* what)
{
    if (!testsupport::waitUntil(shown, what, std::chrono::minutes(2)))
        throw std::runtime_error(what);
}

void readAndGoOn(TProgram& program)
{
    waitUntil([&] { return program.TestForm->BitBtnNext->isEnabled(); }, "the pick did not count");
    testsupport::processEventsFor(ReadingMs);
    testsupport::mouseClick(program.TestForm->BitBtnNext);
    waitUntil(
        [&] {
            return program.KachVoprosForm->isVisible() ||
                   (program.TestForm->isVisible() && program.TestForm->RadioGroupVariants->isEnabled());
        },
        "the click on the next button showed no page");
}

// The file dialog is given the test, and the password dialog is told that it has none, as a learner does.
void openWithoutPassword(testsupport::ModalAnswers& answers, TProgram& program, const QString& test)
{
    answers.expect(QString::fromUtf8("Открыть тест")).type(test).press(Qt::Key_Return);
    answers.expect(QString::fromUtf8("Контроль доступа"))
        .check([&program](QWidget*) {
            QRadioButton* none = program.PassForm->RadioGroupPass->ItemButton(1);
            testsupport::mouseClick(none, QPoint(6, none->height() / 2));
        })
        .click("OK");
}

void measureRun(const QString& test, const QString& directory, const QString& reports)
{
    StallMeter meter;
    meter.begin("launch");
    RecordingShellOpener shell;
    TProgram program;
    program.Shell = &shell;
    program.ReportsFolder = reports;
    program.MakeWordApp = testsupport::makesRealOffice(directory + "/office");
    program.ReportsWorker = std::make_shared<TClassTableRebuilder>(program.RegionalSettings);
    // As the program body has it: the office on a thread of its own, the journal and the report on another.
    program.DocumentServer = std::make_unique<TDocumentServerWorker>(program.MakeWordApp);
    program.JournalWriter = std::make_shared<TWriterThread>("The run's journal and report");
    program.Random.Seed(7);
    TProgramForms forms = CreateProgramForms(program, TLaunch::BehindTheShownIntroWindow);
    forms.IntroForm->show();
    testsupport::processEventsFor(50);
    // The office starts behind the window; the benchmark goes on once it has.
    waitUntil([&] { return program.DocumentServer->Pending() == 0; }, "the office did not start");
    testsupport::processEventsFor(50);

    meter.next("start button, password dialog, load");
    {
        testsupport::ModalAnswers answers(std::chrono::seconds(120));
        openWithoutPassword(answers, program, test);
        answers.expect(SignInTitle)
            .check([&](QWidget*) { meter.next("sign-in and the first page"); })
            .type("Bench")
            .click("OK");
        answers.expect(SignInTitle).type("1").click("OK");
        testsupport::mouseClick(forms.IntroForm->BitBtn1);
        if (!answers.waitUntilAnswered() || !forms.TestForm->isVisible())
            throw std::runtime_error("the run did not start");
    }
    waitUntil([&] { return forms.TestForm->RadioGroupVariants->isEnabled(); }, "the first page did not come");
    testsupport::processEventsFor(ReadingMs);

    for (int question = 1; question <= AskedQuestions; ++question) {
        if (question == 2) {
            meter.next("a retry and an answer shown");
            pickWrong(program, QString::fromUtf8("Да"));
            pick(program, true);
            readAndGoOn(program);
            pickWrong(program, QString::fromUtf8("Нет"));
            readAndGoOn(program);
            pick(program, true);
            ++question;
            meter.next("every page");
        } else {
            pick(program, true);
        }
        if (question == AskedQuestions)
            meter.next("last page to the qualitative window");
        readAndGoOn(program);
    }
    if (!forms.KachVoprosForm->isVisible())
        throw std::runtime_error("the qualitative window did not come");

    meter.next("qualitative window");
    testsupport::typeText(forms.KachVoprosForm->MemoAnswer, QString::fromUtf8("Заряд за секунду"));
    {
        testsupport::ModalAnswers answers(std::chrono::seconds(60));
        answers.expect(QString::fromUtf8("Подтверждение")).click(QString::fromUtf8("Да"));
        testsupport::mouseClick(forms.KachVoprosForm->BitBtnOK);
        if (!answers.waitUntilAnswered())
            throw std::runtime_error("the answer was not taken");
    }
    testsupport::processEventsFor(ReadingMs);

    meter.next("report and class table");
    {
        testsupport::ModalAnswers answers(std::chrono::seconds(120));
        answers.expect(SignInTitle)
            .check([&](QWidget*) {
                // The class table's rebuild may still run on its worker, behind the box.
                meter.next("next sign-in and its first page");
            })
            .type("Bench 2")
            .click("OK");
        answers.expect(SignInTitle).type("2").click("OK");
        testsupport::mouseClick(forms.KachVoprosForm->BitBtnNext);
        if (!answers.waitUntilAnswered() || !forms.TestForm->isVisible())
            throw std::runtime_error("the next learner's run did not start");
    }
    testsupport::processEventsFor(ReadingMs);
    meter.end();
    if (shell.opened().isEmpty())
        throw std::runtime_error("no report was opened");

    forms.TestForm->TimerTime->SetEnabled(false);
    forms.TestForm->hide();
    program.ReportsWorker->WaitUntilIdle();
    benchsupport::printRow(
        "The window thread's stalls in a whole run, test of %d questions (%d asked) with a picture in each, "
        "%d records in the reports folder; a stall is the gap between two ticks of a 1 ms "
        "heartbeat\n",
        Questions, AskedQuestions, Records);
    meter.print();
}

// The load of a test of about 200 MB, its photographs making the size, through the program's load path:
// the start button, the file dialog, the password dialog, the load on the office's thread until the
// sign-in box, which is cancelled. The file limit is raised by its setting to let the file through.
void measureLargeLoad(const QString& directory)
{
    constexpr int Photos = 146;
    const QString test = directory + "/photos200.docx";
    testsupport::makeWordDocument(test, benchsupport::testWithPhotos(Photos));
    const qint64 bytes = QFileInfo(test).size();

    StallMeter meter;
    RecordingShellOpener shell;
    TProgram program;
    program.Shell = &shell;
    program.ReportsFolder = directory + "/reports";
    const QString profiles = directory + "/office";
    program.MakeWordApp = [profiles, bytes]() -> std::unique_ptr<TWordApplication> {
        TLibreOfficeSettings settings;
        settings.profileParent = profiles;
        settings.maxDocumentBytes = bytes + 1;
        return std::make_unique<TLibreOfficeWordApplication>(settings);
    };
    program.DocumentServer = std::make_unique<TDocumentServerWorker>(program.MakeWordApp);
    TProgramForms forms = CreateProgramForms(program, TLaunch::BehindTheShownIntroWindow);
    forms.IntroForm->show();
    waitUntil([&] { return program.DocumentServer->Pending() == 0; }, "the office did not start");
    testsupport::processEventsFor(50);

    meter.begin("start button to sign-in box, 200 MB test");
    {
        testsupport::ModalAnswers answers(std::chrono::seconds(300));
        openWithoutPassword(answers, program, test);
        answers.expect(SignInTitle)
            .check([&](QWidget*) { meter.next("sign-in box cancelled"); })
            .click("Отмена");
        testsupport::mouseClick(forms.IntroForm->BitBtn1);
        if (!answers.waitUntilAnswered())
            throw std::runtime_error("the 200 MB test did not load");
    }
    testsupport::processEventsFor(ReadingMs);
    meter.end();
    benchsupport::printRow("\nThe window thread's stalls in the load of a test of %.0f MB (%d photographs)\n",
                           static_cast<double>(bytes) / 1048576.0, Photos);
    meter.print();
    QFile::remove(test);
}

// The teacher's desk over the reports folder: the test read and listed, the pages of its first 20 questions
// one after another as a teacher goes down the list, then the room's page and the settings.
void measureDesk(const QString& test, const QString& directory, const QString& reports)
{
    StallMeter meter;
    meter.begin("desk: the window");
    RecordingShellOpener shell;
    const QString own = directory + "/desk";
    QDir().mkpath(own);
    auto server = std::make_shared<TDocumentServerWorker>(testsupport::makesRealOffice(own + "/office"));
    TTeacherForm desk({reports, shell, server, own, own + "/ledger", std::chrono::seconds(2)});
    desk.show();
    testsupport::processEventsFor(50);

    meter.next("desk: the test read and listed");
    TCheckTestPage& page = *desk.CheckTestPage;
    bool listed = false;
    QObject::connect(&page, &TCheckTestPage::ListingShown, &desk, [&listed] { listed = true; });
    page.OpenTest(test);
    waitUntil([&] { return listed; }, "the desk listed no test");
    int shown = 0;
    QObject::connect(&page, &TCheckTestPage::PagesShown, &desk, [&shown] { ++shown; });
    waitUntil([&] { return shown == 1; }, "the desk showed no page");

    meter.next("desk: the pages of 20 questions");
    for (int number = 2; number <= std::min(21, Questions); ++number) {
        page.GoToQuestion(number);
        waitUntil([&] { return shown == number; }, "the desk did not show a question's pages");
        testsupport::processEventsFor(ReadingMs);
    }

    meter.next("desk: the room's page and the settings");
    desk.TabPages->setCurrentWidget(desk.RoomPage);
    bool refreshed = false;
    QObject::connect(desk.RoomPage, &TRoomForm::Refreshed, &desk, [&refreshed] { refreshed = true; });
    desk.RoomPage->RefreshNow();
    waitUntil([&] { return refreshed; }, "the room's page was not refreshed");
    desk.TabPages->setCurrentIndex(desk.TabPages->count() - 1);
    testsupport::processEventsFor(ReadingMs);
    meter.end();
    benchsupport::printRow("\nThe window thread's stalls in the teacher's desk, the same test, %d records\n",
                           Records);
    meter.print();
}

} // namespace

int main(int argc, char** argv)
{
    testsupport::initTestEnvironment();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString directory = testsupport::temporaryDirectory();
    int result = 0;
    {
        TApplication application(argc, argv);
        try {
            const QString test = directory + "/test200.doc";
            testsupport::makeWordDocument(test, testBody());
            const QString reports = directory + "/reports";
            QDir().mkpath(reports);
            for (int number = 1; number <= Records; ++number) {
                const TRunRecord record = benchsupport::sampleRecord(number);
                WriteReportAndRecord(reports, record.LearnerName, QStringLiteral("<html></html>"), record);
            }
            measureRun(test, directory, reports);
            measureDesk(test, directory, reports);
            measureLargeLoad(directory);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "benchmark failed: %s\n", error.what());
            result = 1;
        }
    }
    testsupport::cleanupTestEnvironment();
    return result;
}

// How long the window thread stands still in a whole run of the program's own windows with the real
// office: a heartbeat timer fires every millisecond in whatever event loop runs, and the gap between two of
// its ticks is the longest the windows could not repaint or take a click. The run goes as a learner's
// goes: the launch, the start button, the password dialog and the load of a test of 200 questions with a
// picture in each, the sign-in and every page, a retry and an answer shown, the qualitative window, the
// report and the class table beside 1000 records, and the next learner's sign-in.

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
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTimer>

#include "bench/SampleRecord.h"
#include "bench/TableOutput.h"
#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "report/ClassTableRebuilder.h"
#include "report/ReportFile.h"
#include "run/KachVoprosFormUnit.h"
#include "run/TestFormUnit.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Application.h"

namespace {

constexpr int Questions = 200;
constexpr int Records = 1000;
constexpr double FrameMs = 16;
// The learner's reading time after a pick, in which the next page is built ahead.
constexpr int ReadingMs = 150;
const QString SignInTitle = QString::fromUtf8("Авторизация слушателя");

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const double rank = share * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(std::floor(rank));
    const size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (rank - static_cast<double>(below)) * (values[above] - values[below]);
}

// The gaps between the heartbeat's ticks, each counted in the phase that was going on when the tick came:
// a stall ends with the tick after it, so the work that caused it is the phase's own.
class StallMeter
{
public:
    StallMeter()
    {
        heartbeat_.setTimerType(Qt::PreciseTimer);
        heartbeat_.setInterval(1);
        QObject::connect(&heartbeat_, &QTimer::timeout, [this] { tick(); });
    }

    void begin(const char* phase)
    {
        clock_.start();
        last_ = 0;
        phase_ = phase;
        order_.push_back(phase);
        heartbeat_.start();
    }

    // The stillness up to here belongs to the phase that ends.
    void next(const char* phase)
    {
        tick();
        phase_ = phase;
        if (std::find(order_.begin(), order_.end(), phase) == order_.end())
            order_.push_back(phase);
    }

    void end()
    {
        tick();
        heartbeat_.stop();
    }

    void print() const
    {
        benchsupport::printRow("%-44s %12s %10s %8s %8s\n", "phase", "longest ms", "p99 ms", "ticks",
                               "target");
        for (const char* phase : order_) {
            const std::vector<double>& gaps = gaps_.at(phase);
            const double longest = *std::max_element(gaps.begin(), gaps.end());
            benchsupport::printRow("%-44s %12.1f %10.1f %8zu %8s\n", phase, longest, percentile(gaps, 0.99),
                                   gaps.size(), longest <= FrameMs ? "met" : "missed");
        }
    }

private:
    void tick()
    {
        const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        gaps_[phase_].push_back(now - last_);
        last_ = now;
    }

    QTimer heartbeat_;
    QElapsedTimer clock_;
    double last_ = 0;
    const char* phase_ = "";
    std::vector<const char*> order_;
    std::map<const char*, std::vector<double>> gaps_;
};

QString testBody()
{
    using namespace testsupport;
    return odfGeneratedTest(Questions, true) +
           odfParagraphs(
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
    if (!testsupport::waitFor(shown, 120000))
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
    program.DocumentServer = std::make_shared<TDocumentServerWorker>(program.MakeWordApp);
    program.JournalWriter = std::make_shared<TWriterThread>("The run's journal and report");
    program.Random.Seed(7);
    TProgramForms forms = CreateProgramForms(program, TServerStart::BehindTheShownIntroWindow);
    forms.IntroForm->show();
    testsupport::processEventsFor(50);
    // The office starts behind the window; the benchmark goes on once it has.
    waitUntil([&] { return program.DocumentServer->Pending() == 0; }, "the office did not start");
    testsupport::processEventsFor(50);

    meter.next("start button, password dialog, load");
    {
        testsupport::ModalAnswers answers(std::chrono::seconds(120));
        answers.expect(QString::fromUtf8("Открыть тест")).type(test).press(Qt::Key_Return);
        answers.expect(QString::fromUtf8("Контроль доступа"))
            .check([&](QWidget*) {
                QRadioButton* none = program.PassForm->RadioGroupPass->ItemButton(1);
                testsupport::mouseClick(none, QPoint(6, none->height() / 2));
            })
            .click("OK");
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

    for (int question = 1; question <= Questions; ++question) {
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
        if (question == Questions)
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
        "The window thread's stalls in a whole run, test of %d questions with a picture in each, "
        "%d records in the reports folder; a stall is the gap between two ticks of a 1 ms "
        "heartbeat\n",
        Questions, Records);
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
        } catch (const std::exception& error) {
            std::fprintf(stderr, "benchmark failed: %s\n", error.what());
            result = 1;
        }
    }
    testsupport::cleanupTestEnvironment();
    return result;
}

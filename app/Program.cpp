// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"

#include <algorithm>
#include <stdexcept>

#include <QCoreApplication>
#include <QTimer>

#include "app/ErrorTexts.h"
#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/TerminationSignals.h"
#include "run/KachVoprosFormUnit.h"
#include "run/RetryFormUnit.h"
#include "run/RunWindowWatch.h"
#include "report/Ledger.h"
#include "report/ReportTemplate.h"
#include "report/ReportsFolder.h"
#include "room/RoomFormUnit.h"
#include "run/TestFormUnit.h"
#include "run/TestRun.h"
#include "system/PrivateDirectory.h"
#include "toolkit/Application.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/MessageBoxes.h"

namespace {

// The longest path of the program's directory, in bytes. The pages, the reports and the office's profile all
// lie inside it: a directory this deep is told at the start, in the words the program has always used, rather
// than found out at the first page or report.
constexpr qsizetype MostProgramDirectoryBytes = 255;

// The run journal of this program, and the reports of runs that killed programs left in theirs.
void KeepRunJournals(TProgram& program)
{
    QString journals;
    try {
        journals = PrepareStateDirectory();
    } catch (const std::exception& failure) {
        // The program works without; a run it loses can only be one that a killed program leaves.
        qWarning("Runs are kept without a journal: %s", failure.what());
        return;
    }
    program.Journal = TRunJournal(journals);
    program.Journal.WriteOn(program.JournalWriter);
    const TReportsPlace place = ReportsPlace(program.ReportsFolder, program.State.tempDir());
    for (const TRecoveredRun& run :
         RecoverAbandonedRuns(journals, place.Folder, place.Fallback, reportTemplateLines(),
                              program.RegionalSettings, program.ReportsWorker.get()))
        program.RecoveredLearners << run.LearnerName;
}

// A box about the report belongs to the window on screen, whichever that is by now.
QWidget* ReportBoxOwner(const TProgram& program)
{
    for (QWidget* window : {static_cast<QWidget*>(program.IntroForm), static_cast<QWidget*>(program.TestForm),
                            static_cast<QWidget*>(program.KachVoprosForm)})
        if (window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

void StartUpProgram(TProgram& program)
{
    program.Random.Randomize();
    TRunState& state = program.State;
    if (const int removed = RemoveAbandonedProgramDirectories(); removed > 0)
        qInfo("Removed %d directories of programs of this computer that were killed or lost their power",
              removed);
    const QString tempDir = PrepareProgramDirectory();
    if (tempDir.toUtf8().size() > MostProgramDirectoryBytes)
        throw std::runtime_error(QCoreApplication::translate(
                                     "Program",
                                     "Путь к папке программы длиннее %1 байт, в нём не поместятся страницы и "
                                     "отчёты: %2")
                                     .arg(MostProgramDirectoryBytes)
                                     .arg(tempDir)
                                     .toStdString());
    state.TempDir = tempDir;
    state.PagePath = state.tempDir() + "test.htm";
    // A share that drops while the program runs leaves another folder under the same path.
    RememberReportsFolder(program.ReportsFolder);
    KeepRunJournals(program);
}

bool DocumentServerConnected(const TProgram& program)
{
    return program.WordApp && program.WordApp->IsConnected();
}

void ConnectDocumentServer(TProgram& program)
{
    if (!program.WordApp) {
        program.WordApp = program.MakeWordApp();
        program.State.WordApp = program.WordApp.get();
    }
    program.WordApp->Connect();
    program.WordApp->SetVisible(false);
}

namespace {

// The windows after the intro window, each wired as it is made, whichever of them is made first. The test
// window and the qualitative window are the run's, full screen when the system says so.
template <typename TRunWindow>
void MakeRunWindow(TProgram& program, TTestRun& run, std::unique_ptr<TRunWindow>& owned,
                   TRunWindow*& recorded)
{
    owned = std::make_unique<TRunWindow>(run);
    recorded = owned.get();
    if (program.RunWindowsFullScreen)
        ShowFullScreenAboveOthers(*owned);
}

void MakeRetryDialog(TProgram& program, TProgramForms& forms)
{
    forms.RetryForm = std::make_unique<TRetryForm>();
    program.RetryForm = forms.RetryForm.get();
    forms.TestForm->SetRetryDialog(*forms.RetryForm);
    if (program.RunWindowsFullScreen)
        KeepAboveOthers(*forms.RetryForm);
}

void MakePasswordDialog(TProgram& program, TProgramForms& forms)
{
    forms.PassForm = std::make_unique<TPassForm>(program);
    program.PassForm = forms.PassForm.get();
}

// Makes the first window after the intro window that is not made yet, in the program's order; false when
// all are made. The retry dialog comes after the test window, which asks it.
bool MakeNextWindow(TProgram& program, TProgramForms& forms)
{
    if (!forms.TestForm)
        MakeRunWindow(program, *forms.Run, forms.TestForm, program.TestForm);
    else if (!forms.RetryForm)
        MakeRetryDialog(program, forms);
    else if (!forms.KachVoprosForm)
        MakeRunWindow(program, *forms.Run, forms.KachVoprosForm, program.KachVoprosForm);
    else if (!forms.PassForm)
        MakePasswordDialog(program, forms);
    else
        return false;
    return true;
}

} // namespace

// The windows after the intro window, made one per turn of the event loop from the turn after the intro
// window is on screen, so that the window system and the learner's input come between them; a window
// needed before its turn is made at once. Lives as long as the windows' holder, and is destroyed before
// the windows, so that no turn comes to a holder that is going.
class TWindowsInTurns : public QObject
{
public:
    TWindowsInTurns(TProgram& program, TProgramForms& holder) : program_(program), holder_(&holder)
    {
        program_.WindowsToCome = this;
    }
    ~TWindowsInTurns() override
    {
        if (program_.WindowsToCome == this)
            program_.WindowsToCome = nullptr;
    }
    TWindowsInTurns(const TWindowsInTurns&) = delete;
    TWindowsInTurns& operator=(const TWindowsInTurns&) = delete;

    void MoveTo(TProgramForms& holder) { holder_ = &holder; }

    void MakeInTurns()
    {
        QTimer::singleShot(0, this, [this] {
            if (MakeNextWindow(program_, *holder_))
                MakeInTurns();
            else
                AllMade();
        });
    }

    void MakeRunWindows()
    {
        while (!holder_->KachVoprosForm)
            MakeNextWindow(program_, *holder_);
        if (holder_->PassForm)
            AllMade();
    }

    void MakePasswordDialog()
    {
        if (!holder_->PassForm)
            ::MakePasswordDialog(program_, *holder_);
        if (holder_->KachVoprosForm)
            AllMade();
    }

private:
    // Whoever needs a window from now on finds it made; a turn still to come makes nothing.
    void AllMade()
    {
        if (program_.WindowsToCome == this)
            program_.WindowsToCome = nullptr;
    }

    TProgram& program_;
    TProgramForms* holder_;
};

void MakeRunWindowsNow(TProgram& program)
{
    if (program.WindowsToCome)
        program.WindowsToCome->MakeRunWindows();
}

void MakePasswordDialogNow(TProgram& program)
{
    if (program.WindowsToCome)
        program.WindowsToCome->MakePasswordDialog();
}

TProgramForms::TProgramForms() = default;

TProgramForms::TProgramForms(TProgramForms&& other) noexcept
    : Run(std::move(other.Run)), IntroForm(std::move(other.IntroForm)), TestForm(std::move(other.TestForm)),
      RetryForm(std::move(other.RetryForm)), KachVoprosForm(std::move(other.KachVoprosForm)),
      PassForm(std::move(other.PassForm)), windowsToCome_(std::move(other.windowsToCome_))
{
    if (windowsToCome_)
        windowsToCome_->MoveTo(*this);
}

TProgramForms& TProgramForms::operator=(TProgramForms&& other) noexcept
{
    if (this == &other)
        return *this;
    DestroyInReverseOrder();
    Run = std::move(other.Run);
    IntroForm = std::move(other.IntroForm);
    TestForm = std::move(other.TestForm);
    RetryForm = std::move(other.RetryForm);
    KachVoprosForm = std::move(other.KachVoprosForm);
    PassForm = std::move(other.PassForm);
    windowsToCome_ = std::move(other.windowsToCome_);
    if (windowsToCome_)
        windowsToCome_->MoveTo(*this);
    return *this;
}

TProgramForms::~TProgramForms()
{
    DestroyInReverseOrder();
}

void TProgramForms::DestroyInReverseOrder()
{
    windowsToCome_.reset();
    PassForm.reset();
    KachVoprosForm.reset();
    RetryForm.reset();
    TestForm.reset();
    IntroForm.reset();
    Run.reset();
}

TProgramForms CreateProgramForms(TProgram& program, TLaunch launch)
{
    TProgramForms forms;
    StartUpProgram(program);
    forms.Run = std::make_unique<TTestRun>(TTestRun::TServices{program.State, program.Random,
                                                               program.RegionalSettings, program.Journal,
                                                               program.Now, program.ReportsFolder});
    program.Run = forms.Run.get();
    forms.IntroForm = std::make_unique<TIntroForm>(program, launch);
    program.IntroForm = forms.IntroForm.get();
    // Windows of an earlier holder are not these; each is recorded as it is made.
    program.TestForm = nullptr;
    program.RetryForm = nullptr;
    program.KachVoprosForm = nullptr;
    program.PassForm = nullptr;
    if (launch == TLaunch::WithTheIntroWindow) {
        while (MakeNextWindow(program, forms)) {
        }
    } else {
        forms.windowsToCome_ = std::make_unique<TWindowsInTurns>(program, forms);
        QObject::connect(forms.IntroForm.get(), &TIntroForm::FirstOnScreen, forms.windowsToCome_.get(),
                         [&program] {
                             if (program.WindowsToCome)
                                 program.WindowsToCome->MakeInTurns();
                         });
    }

    // What only the program can do for the run.
    forms.Run->ReportsWorker = program.ReportsWorker;
    forms.Run->StatusWriter = program.StatusWriter;
    forms.Run->DocumentServer = program.DocumentServer.get();
    TTestRun::TRunHooks& hooks = forms.Run->Hooks;
    hooks.GiveWayOn = [&program] { program.IntroForm->show(); };
    hooks.OpenReport = [&program](const QString& reportPath) { program.Shell->Open(reportPath); };
    hooks.TellReportProblem = [&program](const TError& problem) {
        ShowError(ReportBoxOwner(program), ErrorText(problem));
    };
    hooks.TellFailure = [](const std::exception& failure) { ShowException(failure); };
    hooks.EndProgram = [&program] {
        program.IntroForm->FormClose();
        TApplication::Instance()->Terminate();
    };
    return forms;
}

QIcon ProgramIcon()
{
    return QIcon::fromTheme(QStringLiteral("testirovanie"), QIcon(QStringLiteral(":/testirovanie.svg")));
}

void EndProgramWorkers(TProgram& program)
{
    // The last journal write and a report on its way get a bounded moment: what a hanging share keeps
    // from the folder stays in the journal, delivered at the next start.
    program.Journal.WriteOn(nullptr);
    program.JournalWriter.reset();
    // No window waits any more: the class table the last run asked for is finished before the program ends,
    // and read once more as it was to be, when that is due within a bounded moment.
    if (program.ReportsWorker)
        program.ReportsWorker->FinishWithin(TClassTableRebuilder::LongestWaitAtTheEnd);
    // The one wait for the office: the intro window's closing asked it to end, after the calls before.
    program.DocumentServer.reset();
}

int RunProgram(TApplication& application, TProgram& program, const QString& testFile)
{
    application.SetTitle(QCoreApplication::translate("Program", "Тестирование"));
    application.SetFailureText(FailureText);
    // Every window and box, the toolkit's own dialogs too, as the desktop shows the program.
    application.setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("testirovanie"));
    // Before the office starts, whose own handlers then leave these signals to the program.
    TTerminationSignals terminationSignals;
    program.ReportsWorker = std::make_shared<TClassTableRebuilder>(program.RegionalSettings);
    // The journal's writes and the reports' deliveries leave the window thread: a disk that flushes slowly
    // or a share that hangs never stops the window.
    program.JournalWriter = std::make_shared<TWriterThread>("The run's journal and report");
    if (!program.ReportsFolder.isEmpty())
        program.StatusWriter = std::make_shared<TRunStatusWriter>(program.ReportsFolder);
    program.DocumentServer = std::make_unique<TDocumentServerWorker>(program.MakeWordApp);
    TProgramForms forms = CreateProgramForms(program, TLaunch::BehindTheShownIntroWindow);
    QObject::connect(&terminationSignals, &TTerminationSignals::Received, forms.IntroForm.get(),
                     [&program](int signal) {
                         qInfo("Signal %d: the program ends", signal);
                         RunGuarded([&program] {
                             // The test window ends the program as a run under way would end.
                             MakeRunWindowsNow(program);
                             program.TestForm->EndWithTheProgram();
                         });
                     });
    application.SetMainForm(forms.IntroForm.get());
    if (!testFile.isEmpty())
        forms.IntroForm->OpenTestWhenShown(testFile);
    const int exitCode = application.Run();
    EndProgramWorkers(program);
    // The office has gone with the intro window; its pages go now.
    RemoveProgramDirectory(program.State.tempDir());
    return exitCode;
}

int RunRoomView(TApplication& application, TShellOpener& shell, const QString& reportsFolder)
{
    application.SetTitle(QCoreApplication::translate("Program", "Тестирование — класс"));
    application.SetFailureText(FailureText);
    application.setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("testirovanie-klass"));
    TRoomForm room(reportsFolder, shell, std::chrono::seconds(2), ChosenLedgerRoot());
    application.SetMainForm(&room);
    return application.Run();
}

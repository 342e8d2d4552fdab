// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QIcon>

#include "app/ProgramTexts.h"
#include "docserver/DocumentServerWorker.h"
#include "docserver/WordUnit.h"
#include "model/LoaderSettings.h"
#include "model/RunState.h"
#include "report/ClassTableRebuilder.h"
#include "report/RunJournal.h"
#include "report/RunStatusWriter.h"
#include "system/RandomGenerator.h"
#include "system/RegionalSettings.h"
#include "toolkit/ShellOpener.h"

class TApplication;
class TIntroForm;
class TTestForm;
class TRetryForm;
class TKachVoprosForm;
class TPassForm;
class TTestRun;
class TWindowsInTurns;

// Everything the program keeps for its whole life, wired in this one place: the run state, the services
// the run and the windows use, the run, and the five windows. Only the intro window and the program body
// reach windows through it; the run's windows know the run alone. The program body fills it
// with the real services; window tests fill it with a recording shell opener, a seeded generator and a
// document server of their choice.
struct TProgram
{
    TRunState State;
    TLoaderSettings LoaderSettings;
    TRegionalSettings RegionalSettings;
    TRandomGenerator Random;
    TShellOpener* Shell = nullptr;
    // Where reports, their records and the class table go; empty keeps them in the private directory.
    QString ReportsFolder;
    // The intro window's credits and addresses.
    TProgramTexts Texts = DefaultProgramTexts();
    // Where the sample tests are installed, for the help page; empty when not known.
    QString SampleTestsFolder;
    // Where the program's diagnostics go, for the help page; empty when not known.
    QString LogFile;
    // Rebuilds the class table and delivers the outbox off the window thread; window tests leave it empty,
    // and the table is rebuilt at once.
    std::shared_ptr<TClassTableRebuilder> ReportsWorker;
    // Keeps each run's status in the reports folder for the teacher's view of the room; window tests leave
    // it empty, and no status is kept.
    std::shared_ptr<TRunStatusWriter> StatusWriter;
    // The system-wide "fullscreen=true": the test and qualitative windows full screen, above the others.
    bool RunWindowsFullScreen = false;
    // Writes the run's journal and delivers its report off the window thread; without it (window tests)
    // they are done at once.
    std::shared_ptr<TWriterThread> JournalWriter;
    // The running test's journal, kept from the program's start-up on.
    TRunJournal Journal;
    // Learners whose runs, broken off by a program that was killed, were reported at the start-up; the
    // intro window tells of them once it is on screen.
    QStringList RecoveredLearners;
    // The local time that the run clock counts by; window tests put a clock of their own here.
    std::function<QDateTime()> Now = &QDateTime::currentDateTime;
    // Makes the document-server connection at the start-up (and again when the start button finds none); the
    // connection is owned by WordApp, and State.WordApp points at it.
    std::function<std::unique_ptr<TWordApplication>()> MakeWordApp;
    std::unique_ptr<TWordApplication> WordApp;
    // The thread that owns the office, made with MakeWordApp, so that no window waits for it: the program
    // body makes it and alone owns it; window tests leave it empty, and the office is called at once
    // through WordApp.
    std::unique_ptr<TDocumentServerWorker> DocumentServer;

    // One learner's run after another, from the sign-in to the report.
    TTestRun* Run = nullptr;
    TIntroForm* IntroForm = nullptr;
    TTestForm* TestForm = nullptr;
    TRetryForm* RetryForm = nullptr;
    TKachVoprosForm* KachVoprosForm = nullptr;
    TPassForm* PassForm = nullptr;
    // The windows that the launch makes in the turns after the intro window is on screen, while some are
    // still to be made; null once all are, and when all five were made with the intro window.
    TWindowsInTurns* WindowsToCome = nullptr;
};

// The program's start-up, before its first window: the generator seeded, the directories of killed
// programs removed and this program's own made, the run journal kept and the runs that killed programs
// left in theirs reported. Throws std::runtime_error when the program's directory cannot be had.
void StartUpProgram(TProgram& program);
// Makes the document-server connection when there is none, connects it and hides the server. Throws the
// server's failure.
void ConnectDocumentServer(TProgram& program);
bool DocumentServerConnected(const TProgram& program);

// When the office starts and the windows after the intro window are made. With the intro window: the office
// starts as the intro window is created, and the other four windows are made right after it. Behind the shown
// intro window: the program shows itself at once, the office takes its second or two once the intro window
// is on screen, and the other windows are made in the turns of the event loop after that, one per turn, so
// that none of the making holds the window thread longer than a frame; one that is needed before its turn
// (the start button pressed at once, a test named on the command line) is made when it is needed.
enum class TLaunch
{
    WithTheIntroWindow,
    BehindTheShownIntroWindow,
};

// Runs the start-up, creates the run and then the five windows in the program's order (the intro window,
// whose creation connects the document server, then the test window, the retry dialog, the qualitative
// question window and the password dialog), all hidden, wires the run to the program, and records them in
// `program`. The caller owns them through the returned holder, which destroys them in the reverse order.
// Each window is made once and lives as long as the holder, whenever `launch` makes it.
struct TProgramForms
{
    std::unique_ptr<TTestRun> Run;
    std::unique_ptr<TIntroForm> IntroForm;
    std::unique_ptr<TTestForm> TestForm;
    std::unique_ptr<TRetryForm> RetryForm;
    std::unique_ptr<TKachVoprosForm> KachVoprosForm;
    std::unique_ptr<TPassForm> PassForm;

    TProgramForms();
    ~TProgramForms();
    TProgramForms(TProgramForms&& other) noexcept;
    TProgramForms& operator=(TProgramForms&& other) noexcept;

private:
    friend class TWindowsInTurns;
    friend TProgramForms CreateProgramForms(TProgram& program, TLaunch launch);
    void DestroyInReverseOrder();

    // Makes the windows still to come into this holder, wherever it has been moved.
    std::unique_ptr<TWindowsInTurns> windowsToCome_;
};
TProgramForms CreateProgramForms(TProgram& program, TLaunch launch = TLaunch::WithTheIntroWindow);

// The windows that the launch left for its later turns, made now if they are not yet made: the run's three
// (the test window, the retry dialog, the qualitative question window) before a run begins, which they
// show; the password dialog before it asks.
void MakeRunWindowsNow(TProgram& program);
void MakePasswordDialogNow(TProgram& program);

// The program's icon, the one its desktop entry shows: the icon theme's, else the one built in.
QIcon ProgramIcon();

// The program body: titles the application "Тестирование", gives every window the program's icon,
// creates the intro window and shows it, the other four windows made behind it, and handles events until it
// closes; returns the exit
// code. A failure to create the windows (no private directory, say) is thrown to the caller. A `testFile`
// given is opened as soon as the intro window is on screen, as if chosen after the start button, before
// the document server has started.
int RunProgram(TApplication& application, TProgram& program, const QString& testFile = {});

// The program's end, once its windows are closed: ends the journal's writer, the class table's rebuilder
// and the office's thread, each within its bound (TWriterThread, TClassTableRebuilder::FinishWithin,
// TDocumentServerWorker); what a share that hangs keeps from ending is said in the log and left to end
// with the process.
void EndProgramWorkers(TProgram& program);

// The teacher's view of the room: the window "Класс" over `reportsFolder` until it closes; returns the exit
// code.
int RunRoomView(TApplication& application, TShellOpener& shell, const QString& reportsFolder);

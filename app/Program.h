#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QIcon>

#include "app/ProgramTexts.h"
#include "docserver/WordUnit.h"
#include "model/LoaderSettings.h"
#include "model/RunState.h"
#include "report/RunJournal.h"
#include "system/RandomGenerator.h"
#include "system/RegionalSettings.h"
#include "toolkit/ShellOpener.h"

class TApplication;
class TIntroForm;
class TTestForm;
class TRetryForm;
class TKachVoprosForm;
class TPassForm;

// Everything the program keeps for its whole life, wired in this one place: the run state, the services
// the windows use, and the five windows, which reach each other through it. The program body fills it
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
    // The running test's journal, kept from the intro window's creation on.
    TRunJournal Journal;
    // The program is ending at a logout or shutdown: the broken-off run's report is written, not opened.
    bool EndingBySignal = false;
    // The local time that the run clock counts by; window tests put a clock of their own here.
    std::function<QDateTime()> Now = &QDateTime::currentDateTime;
    // Makes the document-server connection when the intro window is created (and again when the start
    // button finds none); the connection is owned by WordApp, and State.WordApp points at it.
    std::function<std::unique_ptr<TWordApplication>()> MakeWordApp;
    std::unique_ptr<TWordApplication> WordApp;

    TIntroForm* IntroForm = nullptr;
    TTestForm* TestForm = nullptr;
    TRetryForm* RetryForm = nullptr;
    TKachVoprosForm* KachVoprosForm = nullptr;
    TPassForm* PassForm = nullptr;
};

// Creates the five windows in the program's order (the intro window, whose creation connects the
// document server, then the test window, the retry dialog, the qualitative question window and the
// password dialog), all hidden, and records them in `program`. The caller owns them through the returned
// holder, which destroys them in the reverse order.
struct TProgramForms
{
    std::unique_ptr<TIntroForm> IntroForm;
    std::unique_ptr<TTestForm> TestForm;
    std::unique_ptr<TRetryForm> RetryForm;
    std::unique_ptr<TKachVoprosForm> KachVoprosForm;
    std::unique_ptr<TPassForm> PassForm;

    TProgramForms();
    ~TProgramForms();
    TProgramForms(TProgramForms&&) noexcept;
    TProgramForms& operator=(TProgramForms&&) noexcept;
};
// When the document server starts: as the intro window is created, or once the intro window is on screen,
// so that the program shows itself at once while the office takes its second or two.
enum class TServerStart
{
    WithTheIntroWindow,
    BehindTheShownIntroWindow,
};
TProgramForms CreateProgramForms(TProgram& program,
                                 TServerStart serverStart = TServerStart::WithTheIntroWindow);

// The program's icon, the one its desktop entry shows: the icon theme's, else the one built in.
QIcon ProgramIcon();

// The program body: titles the application "Тестирование", gives every window the program's icon,
// creates the five windows, shows the intro window and handles events until it closes; returns the exit
// code. A failure to create the windows (no private directory, say) is thrown to the caller. A `testFile`
// given is opened as soon as the intro window is on screen, as if chosen after the start button, before
// the document server has started.
int RunProgram(TApplication& application, TProgram& program, const QString& testFile = {});

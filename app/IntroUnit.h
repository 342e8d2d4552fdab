// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "app/ProgramTexts.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/Label.h"
#include "toolkit/Memo.h"
#include "toolkit/OpenDialog.h"

class QElapsedTimer;

class TBusyIndicator;
struct TProgram;
struct TLoadOutcome;
enum class TLaunch;

// The main window: credits, the start button that loads a test, the help page and the links. Its
// creation connects the document server (after the program's start-up); its closing ends the program.
class TIntroForm : public TForm
{
    Q_OBJECT

public:
    TIntroForm(TProgram& program, TLaunch launch);

    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TOpenDialog* OpenDialog1;
    TBitBtn* BitBtn3;
    TLabel* StaticTextLink;
    TLabel* StaticTextMail;
    TLabel* StaticTextMyMail;
    TMemo* Memo1;
    TMemo* MemoHelp;

    void BitBtn2Click();
    void FormCreate(TLaunch launch);
    void BitBtn1Click();
    void FormClose();
    void StaticTextLinkClick();
    void StaticTextMailClick();
    void StaticTextMyMailClick();
    void BitBtn3Click();

    // A test named on the command line or opened from the file manager: as if the start button had been
    // pressed and the file chosen. A file that is missing or cannot be read is said at once, before the
    // password is asked.
    void OpenTest(const QString& fileName);
    // The same once this window is first on screen, the document server started after the password.
    void OpenTestWhenShown(const QString& fileName) { testToOpen_ = fileName; }

signals:
    // This window is on screen for the first time (or the window system has not said so within a moment):
    // what the program leaves for later may begin.
    void FirstOnScreen();

private:
    // Makes the document-server connection when there is none, connects it and hides the server, with a
    // busy cursor meanwhile; a failure is shown with what to install, and the window goes on without a
    // server.
    bool ConnectDocumentServer();
    // Waits, without holding the window thread, until this window has been drawn; then a test to open, the
    // start of the document server if it waits for this window, and whatever waits for FirstOnScreen.
    void WaitUntilOnScreen(const QElapsedTimer& sinceShown);
    bool IsConnected() const;
    // The reports that waited in the outbox go to the reports folder now and every few minutes.
    void DeliverOutboxWhileWaiting();
    // The information box about those reports, once this window is on screen.
    void TellOfRecoveredRuns();
    // The password dialog, the load and the sign-in of a chosen test file.
    void StartTest(const QString& fileName);
    // The password dialog for the chosen file, saying `notice` (none when empty), then the load.
    void AskPasswordAndLoad(const QString& notice);
    // The load on the document server's thread, with the busy cursor and "Подождите…" with "Отмена"
    // meanwhile; the sign-in follows once it has come.
    void LoadOnTheDocumentServer();
    // "Отмена" while the test loads: its outcome is dropped, and the office, ended should the load not
    // end within a grace, is started again; the start button works at once.
    void AbandonLoad();
    // What a load came to: the error, the password asked again, or the test window's sign-in.
    void BeginLoadedTest(const TLoadOutcome& outcome);
    // After a load: the start button works again, with the focus it had.
    void EnableStartButton();
    // Puts a link label on the given line (from 0) of Memo1, as the memo lays its lines out.
    void PlaceOverMemoLine(TLabel* label, int line, int designWidth);
    void PlaceLinksOverMemo();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OpenWithShell(const QString& target);
    // The test window's caption for a chosen test file: its name without the directory, less its last
    // four characters (the ".doc"), or less its extension for the other formats; a name of four characters
    // or fewer gives an empty caption.

    TProgram& program_;
    TBusyIndicator* busy_;
    // The load under way on the document server's thread, 0 for none.
    uint64_t loadRequest_ = 0;
    bool connectWhenShown_ = false;
    bool shownBefore_ = false;
    QString testToOpen_;
};

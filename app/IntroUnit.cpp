// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/IntroUnit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QtDebug>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "app/ErrorTexts.h"
#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "model/Loader.h"
#include "report/ReportsFolder.h"
#include "run/TestFormUnit.h"
#include "run/TestRun.h"
#include "toolkit/Application.h"
#include "toolkit/BusyIndicator.h"
#include "system/Cp1251TextFile.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Font.h"
#include "toolkit/MessageBoxes.h"
#include "toolkit/WrappingRow.h"
#include "system/ProcessStart.h"

namespace {

// The credits' lines that the link labels cover: the two blank lines under the method author's line and
// the line after the programmer's.
constexpr int ArticleLine = 6;
constexpr int MethodAuthorMailLine = 7;
constexpr int ProgrammerMailLine = 12;

// The password dialog's choice "нет пароля".
constexpr int NoPasswordItem = 1;

// How long an abandoned load may take to end by itself before the office is ended.
constexpr int AbandonedLoadGraceMs = 1000;

QString serverStartFailedMessage(const std::exception& failure)
{
    return QCoreApplication::translate(
               "IntroForm", "Не удалось запустить LibreOffice Writer: без него программа не может открывать "
                            "тесты.\n"
                            "Установите его командой\n"
                            "    sudo apt install libreoffice-writer\n"
                            "и нажмите «Начать тестирование» ещё раз.\n\n") +
           FailureText(failure);
}

} // namespace

TIntroForm::TIntroForm(TProgram& program, TLaunch launch) : program_(program), busy_(new TBusyIndicator(this))
{
    setObjectName(QStringLiteral("IntroForm"));
    setWindowTitle(QCoreApplication::translate("IntroForm", "Тестирование"));
    SetBorderStyle(TFormBorderStyle::Single);
    SetBorderIcons(TBorderIcon::SystemMenu | TBorderIcon::Minimize);
    SetPosition(TPosition::ScreenCenter);

    // Created in tab order, which Qt's focus chain follows; the labels come after the memo so that they
    // lie over it.
    BitBtn1 = new TBitBtn(this, QStringLiteral("BitBtn1"));
    BitBtn1->SetKind(TBitBtnKind::Ok);
    BitBtn1->setText(QCoreApplication::translate("IntroForm", "Начать тестирование"));
    BitBtn1->OnClick = [this] { BitBtn1Click(); };

    BitBtn2 = new TBitBtn(this, QStringLiteral("BitBtn2"));
    BitBtn2->SetKind(TBitBtnKind::Cancel);
    BitBtn2->setText(QCoreApplication::translate("IntroForm", "Выход"));
    BitBtn2->OnClick = [this] { BitBtn2Click(); };

    OpenDialog1 = new TOpenDialog(this, QStringLiteral("OpenDialog1"));
    OpenDialog1->SetTitle(QCoreApplication::translate("IntroForm", "Открыть тест"));
    // Every format first, so that a test in any of them, the installed sample among them, shows at once.
    OpenDialog1->SetFilter(TestDocumentsFilter);
    OpenDialog1->SetFilterIndex(0);

    BitBtn3 = new TBitBtn(this, QStringLiteral("BitBtn3"));
    BitBtn3->SetKind(TBitBtnKind::Help);
    BitBtn3->setText(QCoreApplication::translate("IntroForm", "Справка"));
    BitBtn3->OnClick = [this] { BitBtn3Click(); };

    Memo1 = new TMemo(this, QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->SetLines(program_.Texts.CreditsLines);

    MemoHelp = new TMemo(this, QStringLiteral("MemoHelp"));
    MemoHelp->SetWordWrap(false);
    // Its lines name the reports folder, and come once the private directory is known.
    MemoHelp->setVisible(false);

    // The credits above the buttons, which share the width as drawn: 161, 161 and 91 pixels, in a row that
    // wraps on a screen too narrow for them.
    auto* buttons = new TWrappingRow(6);
    buttons->addWidget(BitBtn1, 161);
    buttons->addWidget(BitBtn2, 161);
    buttons->addWidget(BitBtn3, 91);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    for (TBitBtn* button : {BitBtn1, BitBtn2, BitBtn3})
        button->SetDesignedHeight(25);

    StaticTextLink = new TLabel(this, QStringLiteral("StaticTextLink"));
    StaticTextLink->SetCaption(program_.Texts.ArticleAddress);
    StaticTextLink->SetColorRole(QPalette::Base);
    StaticTextLink->SetLinkLook();
    StaticTextLink->OnClick = [this] { StaticTextLinkClick(); };

    StaticTextMail = new TLabel(this, QStringLiteral("StaticTextMail"));
    StaticTextMail->SetCaption(program_.Texts.MethodAuthorMail);
    StaticTextMail->SetColorRole(QPalette::Base);
    StaticTextMail->SetFontColor(QColor(0, 0, 255));
    StaticTextMail->setCursor(Qt::DragCopyCursor);
    StaticTextMail->OnClick = [this] { StaticTextMailClick(); };

    StaticTextMyMail = new TLabel(this, QStringLiteral("StaticTextMyMail"));
    StaticTextMyMail->SetCaption(program_.Texts.ProgrammerMail);
    StaticTextMyMail->SetColorRole(QPalette::Base);
    StaticTextMyMail->SetFontColor(QColor(0, 0, 255));
    StaticTextMyMail->setCursor(Qt::DragCopyCursor);
    StaticTextMyMail->OnClick = [this] { StaticTextMyMailClick(); };
    // The labels follow their lines wherever the layout puts the memo and however far it is scrolled.
    Memo1->installEventFilter(this);
    connect(Memo1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceLinksOverMemo(); });
    // Drawn 441 by 221 with a memo 180 high that shows the credits whole; a font whose lines are higher
    // than the drawing's, for its size, makes the window as much higher as the credits need.
    // The programmer's address lies on the line after the credits.
    const int creditsLines =
        std::max(static_cast<int>(program_.Texts.CreditsLines.size()), ProgrammerMailLine + 1);
    const int creditsHeight =
        creditsLines * QFontMetrics(Memo1->font()).lineSpacing() +
        2 * (Memo1->frameWidth() + static_cast<int>(Memo1->document()->documentMargin()));
    const double scale = DesignScale(font());
    SetClientSize(441, 221 + static_cast<int>(std::ceil(std::max(0.0, creditsHeight / scale - 180))));
    PlaceLinksOverMemo();

    BitBtn1->setFocus();
    // Shown again after a run or a cancelled sign-in, the window must answer Enter and Esc as at start-up:
    // the focus would otherwise stay wherever Qt moved it while the window was hidden, and Enter on a
    // focused "Выход" presses it.
    OnShow = [this] {
        PlaceLinksOverMemo();
        BitBtn1->setDefault(true);
        BitBtn1->setFocus(Qt::ActiveWindowFocusReason);
        activateWindow();
        raise();
        if (!std::exchange(shownBefore_, true)) {
            QElapsedTimer sinceShown;
            sinceShown.start();
            QTimer::singleShot(0, this, [this, sinceShown] { WaitUntilOnScreen(sinceShown); });
        }
        // Built behind the window once it is first on screen, so that the start button shows it within a
        // frame.
        OpenDialog1->Prepare();
        if (!program_.RecoveredLearners.isEmpty())
            QTimer::singleShot(0, this, [this] { RunGuarded([this] { TellOfRecoveredRuns(); }); });
    };
    OnClose = [this] { FormClose(); };

    FormCreate(launch);
}

bool TIntroForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlaceLinksOverMemo();
    return TForm::eventFilter(watched, event);
}

void TIntroForm::PlaceLinksOverMemo()
{
    PlaceOverMemoLine(StaticTextLink, ArticleLine, 251);
    PlaceOverMemoLine(StaticTextMail, MethodAuthorMailLine, 103);
    PlaceOverMemoLine(StaticTextMyMail, ProgrammerMailLine, 142);
}

void TIntroForm::PlaceOverMemoLine(TLabel* label, int line, int designWidth)
{
    // The memo's lines are as high as its font makes them and lie where its layout and its scrolling put
    // them; so the label goes where the memo draws the line, beginning at the line's top, and is hidden
    // while the line is scrolled out of sight. It is as wide as its text needs, like the classic label that
    // sized itself, never narrower than designed, and never wider than the memo shows.
    const int lineSpacing = QFontMetrics(Memo1->font()).lineSpacing();
    const int textTop = Memo1->frameWidth() + static_cast<int>(Memo1->document()->documentMargin());
    const int firstShownLine = Memo1->verticalScrollBar()->value();
    const int left = Memo1->x() + DesignedLength(font(), 8);
    const int shownRight =
        Memo1->x() + Memo1->width() - Memo1->frameWidth() -
        (Memo1->verticalScrollBar()->isVisibleTo(Memo1) ? Memo1->verticalScrollBar()->width() : 0);
    const QRect place(
        left, Memo1->y() + textTop + (line - firstShownLine) * lineSpacing,
        std::min(std::max(DesignedLength(font(), designWidth), label->sizeHint().width()), shownRight - left),
        std::max(DesignedLength(font(), 17), label->sizeHint().height()));
    const QRect shown =
        Memo1->geometry().marginsRemoved(QMargins(0, Memo1->frameWidth(), 0, Memo1->frameWidth()));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    // An address that is not given has no label to show or click.
    const QRect lineArea(place.left(), place.top(), 1, lineSpacing);
    label->setVisible(!label->text().isEmpty() && line >= firstShownLine && shown.contains(lineArea));
    label->raise();
}

void TIntroForm::FormCreate(TLaunch launch)
{
    // Windows starts the dialog at the program's drive; here the folder of the last test, or the user's
    // home, where tests are kept.
    OpenDialog1->SetInitialDir(LastTestFolder());
    const TRunState& state = program_.State;
    MemoHelp->SetLines(
        HelpPageLines(program_.ReportsFolder.isEmpty() ? state.tempDir() : program_.ReportsFolder,
                      program_.SampleTestsFolder, program_.LogFile));
    DeliverOutboxWhileWaiting();
    // The office's profile goes into the program's own directory, which the start-up has made.
    if (launch == TLaunch::WithTheIntroWindow)
        ConnectDocumentServer();
    else
        connectWhenShown_ = true;
}

void TIntroForm::DeliverOutboxWhileWaiting()
{
    if (!program_.ReportsWorker || program_.ReportsFolder.isEmpty())
        return;
    const TReportsPlace place = ReportsPlace(program_.ReportsFolder, program_.State.tempDir());
    program_.ReportsWorker->RequestDelivery(place.Fallback, place.Folder);
    constexpr int FiveMinutes = 5 * 60 * 1000;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, place] {
        if (isVisible())
            program_.ReportsWorker->RequestDelivery(place.Fallback, place.Folder);
    });
    timer->start(FiveMinutes);
}

void TIntroForm::TellOfRecoveredRuns()
{
    if (program_.RecoveredLearners.isEmpty())
        return;
    QStringList lines;
    for (const QString& learner : std::exchange(program_.RecoveredLearners, {}))
        lines << QCoreApplication::translate("IntroForm", "Восстановлен отчет прерванного тестирования: ") +
                     learner;
    ShowInformation(this, lines.join(u'\n'));
}

void TIntroForm::WaitUntilOnScreen(const QElapsedTimer& sinceShown)
{
    // Shown is not yet drawn: the window system is given a moment to put the window on screen, asked again
    // at later turns of the event loop, which meanwhile handles the window's events and paints it.
    constexpr qint64 ExposureWaitMs = 500;
    constexpr int ExposureAskedEveryMs = 5;
    if (windowHandle() && !windowHandle()->isExposed() && sinceShown.elapsed() < ExposureWaitMs) {
        QTimer::singleShot(ExposureAskedEveryMs, this, [this, sinceShown] { WaitUntilOnScreen(sinceShown); });
        return;
    }
    qInfo("The intro window is on screen %lld ms after the program started, %lld ms of them drawing it",
          static_cast<long long>(MillisecondsSinceThisProcessStarted()),
          static_cast<long long>(sinceShown.elapsed()));
    // In the turn after the drawing: a test named on the command line is asked about first, and the server
    // starts after its password.
    QTimer::singleShot(0, this, [this] {
        if (const QString test = std::exchange(testToOpen_, {}); !test.isEmpty())
            RunGuarded([&] { OpenTest(test); });
        if (std::exchange(connectWhenShown_, false) && !IsConnected() && isVisible())
            ConnectDocumentServer();
    });
    // Queued after the turn above, so that the office's start is asked for before the windows made behind
    // this one take their turns.
    emit FirstOnScreen();
}

bool TIntroForm::IsConnected() const
{
    return DocumentServerConnected(program_);
}

bool TIntroForm::ConnectDocumentServer()
{
    if (program_.DocumentServer) {
        // Nobody waits for it: the window works meanwhile, and a load asked for goes after it.
        program_.DocumentServer->Post(this, ConnectWhenNotConnected,
                                      [this](const std::exception_ptr& failure) {
                                          try {
                                              if (failure)
                                                  std::rethrow_exception(failure);
                                          } catch (const std::exception& error) {
                                              ShowError(this, serverStartFailedMessage(error));
                                          }
                                      });
        return true;
    }
    // The office takes a second or two to start: whoever waits for it sees that the program is busy.
    struct TBusyCursor
    {
        TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    };
    try {
        const TBusyCursor busy;
        ::ConnectDocumentServer(program_);
        return true;
    } catch (const std::exception& failure) {
        ShowError(this, serverStartFailedMessage(failure));
        return false;
    }
}

void TIntroForm::FormClose()
{
    if (program_.DocumentServer) {
        // A load under way is not waited for; the office ends once the requests before have ended.
        if (loadRequest_ != 0)
            program_.DocumentServer->Cancel(std::exchange(loadRequest_, 0), 0);
        busy_->End();
        program_.DocumentServer->Post(this, [](TWordApplication& server) { server.Disconnect(); });
        return;
    }
    program_.State.WordApp = nullptr;
    if (program_.WordApp)
        program_.WordApp->Disconnect();
    program_.WordApp.reset();
}

void TIntroForm::BitBtn2Click()
{
    close();
}

void TIntroForm::BitBtn1Click()
{
    if (loadRequest_ != 0)
        return;
    // The load starts the office itself when it is not running.
    if (!program_.DocumentServer && !IsConnected() && !ConnectDocumentServer())
        return;

    OpenDialog1->SetInitialDir(LastTestFolder());
    if (!OpenDialog1->Execute())
        return;
    StartTest(OpenDialog1->FileName());
}

void TIntroForm::OpenTest(const QString& fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "The test document" << path << "cannot be read:"
                             << (QFileInfo::exists(path) ? file.errorString()
                                                         : QStringLiteral("no such file"));
        ShowError(this, OpenFailedMessage);
        return;
    }
    file.close();
    StartTest(path);
}

void TIntroForm::StartTest(const QString& fileName)
{
    program_.State.TestFileName = fileName;
    AskPasswordAndLoad({});
}

void TIntroForm::AskPasswordAndLoad(const QString& notice)
{
    TRunState& state = program_.State;
    state.DocumentPassword.clear();

    MakePasswordDialogNow(program_);
    TPassForm& passForm = *program_.PassForm;
    if (passForm.ShowModalSaying(notice) != TModalResult::Ok)
        return;
    state.DocumentPassword = passForm.EditPass->text();
    if (passForm.RadioGroupPass->ItemIndex() == NoPasswordItem)
        state.DocumentPassword = program_.LoaderSettings.NoPasswordValue;
    if (program_.DocumentServer) {
        LoadOnTheDocumentServer();
        return;
    }
    // A test named on the command line may come before the server has started.
    if (!IsConnected() && !ConnectDocumentServer())
        return;

    const TLoadOutcome outcome = LoadTestDocument(*state.WordApp, state.TestFileName, state.DocumentPassword,
                                                  state.Test, state.AdditionalQuestions);
    BeginLoadedTest(outcome);
}

void TIntroForm::LoadOnTheDocumentServer()
{
    TRunState& state = program_.State;
    // Read into copies: a load that fails, or is given up, leaves the test as it was.
    struct TLoad
    {
        QString FileName;
        QString Password;
        TTest Test;
        TAdditionalQuestions AdditionalQuestions;
        TLoadOutcome Outcome;
        QString StartFailure;
    };
    auto load = std::make_shared<TLoad>(
        TLoad{state.TestFileName, state.DocumentPassword, state.Test, state.AdditionalQuestions, {}, {}});
    const auto work = [load](TWordApplication& server) {
        try {
            ConnectWhenNotConnected(server);
        } catch (const std::exception& failure) {
            load->StartFailure = serverStartFailedMessage(failure);
            return;
        }
        load->Outcome =
            LoadTestDocument(server, load->FileName, load->Password, load->Test, load->AdditionalQuestions);
    };
    const auto done = [this, load](const std::exception_ptr& failure) {
        loadRequest_ = 0;
        busy_->End();
        EnableStartButton();
        if (failure)
            std::rethrow_exception(failure);
        if (!load->StartFailure.isEmpty()) {
            ShowError(this, load->StartFailure);
            return;
        }
        TRunState& loaded = program_.State;
        loaded.Test = std::move(load->Test);
        loaded.AdditionalQuestions = std::move(load->AdditionalQuestions);
        BeginLoadedTest(load->Outcome);
    };
    BitBtn1->setEnabled(false);
    loadRequest_ = program_.DocumentServer->Post(
        this, work, [done](std::exception_ptr failure) { RunGuarded([&] { done(failure); }); });
    busy_->Begin(QFileInfo(state.TestFileName).fileName(), [this] { AbandonLoad(); });
}

void TIntroForm::AbandonLoad()
{
    if (loadRequest_ == 0)
        return;
    TDocumentServerWorker& server = *program_.DocumentServer;
    server.Cancel(std::exchange(loadRequest_, 0), AbandonedLoadGraceMs);
    // The office the load leaves, or a new one should it have been ended, ready for the next test.
    server.Post(this, ConnectWhenNotConnected, [](const std::exception_ptr& failure) {
        if (failure)
            qWarning("The office did not start again after a load was given up");
    });
    EnableStartButton();
    qInfo("The load of %s was given up", qUtf8Printable(program_.State.TestFileName));
}

void TIntroForm::EnableStartButton()
{
    BitBtn1->setEnabled(true);
    // Disabled, it passed the focus on to "Выход", where the next Enter would end the program.
    BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TIntroForm::BeginLoadedTest(const TLoadOutcome& outcome)
{
    TRunState& state = program_.State;
    switch (outcome.Status) {
    case TLoadStatus::Loaded:
        break;
    case TLoadStatus::OpenFailed:
        // The learner is told only that the file did not open; why is for whoever looks after the program.
        qWarning().noquote() << "The test document did not open:" << ErrorText(outcome.ServerError);
        ShowError(this, OpenFailedMessage);
        return;
    case TLoadStatus::WrongPassword:
        // The file was found and is a document: only the password stands in the way, so the password
        // dialog asks again, for the same file.
        qInfo().noquote() << "The test document did not open with the password given:"
                          << ErrorText(outcome.ServerError);
        AskPasswordAndLoad(
            program_.PassForm->RadioGroupPass->ItemIndex() == NoPasswordItem
                ? QCoreApplication::translate("IntroForm", "Тест защищён паролем. Введите пароль.")
                : QCoreApplication::translate("IntroForm", "Неверный пароль. Попробуйте ещё раз."));
        return;
    case TLoadStatus::NoQuestions:
        ShowError(this, NoQuestionsMessage);
        return;
    case TLoadStatus::ServerFailed:
        ShowError(this, ErrorText(outcome.ServerError));
        return;
    }

    RememberTestFolder(state.TestFileName);
    hide();
    MakeRunWindowsNow(program_);
    program_.Run->SetTestName(TestCaptionFor(state.TestFileName));
    program_.TestForm->BeginTest();
}

void TIntroForm::BitBtn3Click()
{
    const QString helpPath = program_.State.tempDir() + "help.htm";
    writeCp1251Lines(helpPath, MemoHelp->Lines(), TUnencodable::HtmlCharacterReference);
    OpenWithShell(helpPath);
}

void TIntroForm::StaticTextLinkClick()
{
    if (!program_.Texts.ArticleAddress.isEmpty())
        OpenWithShell(program_.Texts.ArticleAddress);
}

void TIntroForm::StaticTextMailClick()
{
    if (!program_.Texts.MethodAuthorMail.isEmpty())
        OpenWithShell("mailto:" + program_.Texts.MethodAuthorMail);
}

void TIntroForm::StaticTextMyMailClick()
{
    if (!program_.Texts.ProgrammerMail.isEmpty())
        OpenWithShell("mailto:" + program_.Texts.ProgrammerMail);
}

void TIntroForm::OpenWithShell(const QString& target)
{
    program_.Shell->Open(target);
}

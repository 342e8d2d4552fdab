// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>

#include <cerrno>
#include <csignal>

#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "app/ProgramTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "run/KachVoprosFormUnit.h"
#include "run/RetryFormUnit.h"
#include "run/TestFormUnit.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "system/OwnerMark.h"
#include "system/PrivateDirectory.h"
#include "toolkit/BusyIndicator.h"

namespace {

using testsupport::ModalAnswers;
using testsupport::ModalStep;
using testsupport::mouseClick;

// A document as the recording server hands it out, word by word: a blank belongs to the word
// before it, and each paragraph's end is a word of its own, "\r". It holds one question with two
// variants, "4" and "5", which is why the tests below expect exactly one question after a
// successful load.
const QStringList goodTestWords = {"TestBegin", "\r", "!!", "\r", "Сколько ", "будет ",
                                   "2х2?",      "\r", "**", "\r", "4",        "\r",
                                   "**",        "\r", "5",  "\r", "TestEnd",  "\r"};

// The text of a Windows-1251 file as glibc reads it.
QString decodedCp1251(const QByteArray& bytes)
{
    // UTF-16LE is asked for by name so that no byte order mark is written before the text; the
    // units are then read directly as `char16_t`.
    iconv_t converter = iconv_open("UTF-16LE", "CP1251");
    // `iconv_open` reports failure with the value -1 cast to its handle type, not with a null
    // pointer.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return "(no converter)";
    // `iconv` takes a pointer to non-const bytes, so it is given a copy of its own.
    QByteArray input = bytes;
    // Each Windows-1251 byte becomes one UTF-16 unit of two bytes, so twice the input's size is
    // enough and the conversion needs no second round.
    QByteArray output(bytes.size() * 2, '\0');
    char* in = input.data();
    char* out = output.data();
    size_t inLeft = input.size();
    size_t outLeft = output.size();
    // The call moves both pointers forward and lowers both counts, so `outLeft` afterwards tells
    // how much of the output stayed unused.
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    // The conversion stops at a byte that has no character in the code page. The text returned
    // then equals no page, so the comparison in the caller fails.
    if (result == static_cast<size_t>(-1))
        return "(not Windows-1251)";
    // Bytes written divided by two give the units. For 10 bytes of input the buffer has 20,
    // nothing is left over, and the length is 10.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(output.constData()),
                              (output.size() - static_cast<qsizetype>(outLeft)) / 2);
}

// The connection the program owns and frees, handing every call to a recording server that the test
// keeps, so that the calls can be looked at after the program has let its connection go.
class SharedWordApplication : public TWordApplication
{
public:
    // Both are references to things the test owns, so they must outlive the program that owns this
    // object.
    SharedWordApplication(RecordingWordApplication& office, bool& freed) : office_(office), freed_(freed) {}
    // The only behaviour of its own: it records that the owner has destroyed the connection. The
    // flag is never set back, so it says that some connection was freed, not which one.
    ~SharedWordApplication() override { freed_ = true; }

    // This and the calls below go on unchanged, so the order in the recorder's log is the order in
    // which the program made them.
    void Connect() override { office_.Connect(); }
    void Disconnect() override { office_.Disconnect(); }
    bool IsConnected() const override { return office_.IsConnected(); }
    void SetVisible(bool visible) override { office_.SetVisible(visible); }
    void DocumentsOpenOld(const QString& fileName, const QString& password) override
    {
        office_.DocumentsOpenOld(fileName, password);
    }
    void DocumentsAddOld() override { office_.DocumentsAddOld(); }
    int32_t DocumentsCount() override { return office_.DocumentsCount(); }
    void DocumentsItemActivate(int32_t index) override { office_.DocumentsItemActivate(index); }
    int32_t ActiveDocumentAcceptedRevisions() override { return office_.ActiveDocumentAcceptedRevisions(); }
    int32_t WordsCount() override { return office_.WordsCount(); }
    TWordRange WordsItem(int32_t n) override { return office_.WordsItem(n); }
    void SelectionSetRange(int32_t start, int32_t end) override { office_.SelectionSetRange(start, end); }
    QString SelectionText() override { return office_.SelectionText(); }
    void SelectionCopy() override { office_.SelectionCopy(); }
    void SelectionPaste() override { office_.SelectionPaste(); }
    void SelectionCollapse(int32_t direction) override { office_.SelectionCollapse(direction); }
    void SelectionTypeText(const QString& text) override { office_.SelectionTypeText(text); }
    void SelectionInsertAfter(const QString& text) override { office_.SelectionInsertAfter(text); }
    void ActiveDocumentSaveAs(const QString& fileName, int32_t fileFormat) override
    {
        office_.ActiveDocumentSaveAs(fileName, fileFormat);
    }
    void ActiveDocumentClose(bool saveChanges) override { office_.ActiveDocumentClose(saveChanges); }
    // Forwarded like the others, so that the recorder counts the calls given up in the test of
    // "Отмена".
    void AbandonCall() override { office_.AbandonCall(); }

private:
    // One recorder may serve several connections. When the program makes another, its calls are
    // added to the same log.
    RecordingWordApplication& office_;
    bool& freed_;
};

// The windows wired as the program wires them, with a recording document server and shell.
class IntroWindow : public testing::Test
{
protected:
    // Only the wiring is done here. The windows are made in `start`, so a test can first add
    // documents, set failures or texts, or replace `MakeWordApp`.
    void SetUp() override
    {
        program.Shell = &shell;
        // The program calls this whenever it needs a connection. `office` is looked up at each
        // call, and the connection returned belongs to the program.
        program.MakeWordApp = [this]() -> std::unique_ptr<TWordApplication> {
            ++madeConnections;
            return std::make_unique<SharedWordApplication>(*office, officeFreed);
        };
    }

    // Creating the windows also connects to the document server, so whatever the server should do
    // at start-up must be arranged before this. If that ends in an error box, its answer must be
    // queued before it too.
    void start()
    {
        forms = CreateProgramForms(program);
        // A fixed seed makes the program's random choices the same in every run of the tests.
        program.Random.Seed(1);
        // Borrowed: the window belongs to `forms`.
        intro = forms.IntroForm.get();
    }

    // The file dialog answered with a typed path, the password dialog with "нет пароля" and OK.
    ModalStep& chooseFile(ModalAnswers& answers, const QString& path)
    {
        // The step is returned so that a test can add to it. Answers are queued before the click
        // that opens the dialog, because a modal dialog keeps the click from returning until it is
        // answered.
        return answers.expect("Открыть тест").type(path).press(Qt::Key_Return);
    }
    ModalStep& declareNoPassword(ModalAnswers& answers)
    {
        // The parts of a step run in the order they are chained, so "нет пароля" is chosen before
        // OK is pressed.
        return answers.expect("Контроль доступа").check([this](QWidget*) { chooseNoPassword(); }).click("OK");
    }
    // On the item's circle: the rest of its row is no part of the button.
    void chooseNoPassword()
    {
        // Items count from zero: 0 is the password to be typed, 1 is "нет пароля".
        QRadioButton* item = program.PassForm->RadioGroupPass->ItemButton(1);
        // Six pixels from the left edge and half way down lies inside the circle.
        mouseClick(item, QPoint(6, item->height() / 2));
    }
    // Reaching this dialog means that the test has been loaded. Cancelling it brings the intro
    // window back without a run.
    ModalStep& cancelSignIn(ModalAnswers& answers)
    {
        return answers.expect("Авторизация слушателя").press(Qt::Key_Escape);
    }
    // The start button pressed, the test at `path` chosen without a password, and the sign-in cancelled.
    void chooseAndCancelSignIn(const QString& path)
    {
        // The steps are queued in the order the dialogs come: file, password, sign-in. The test at
        // `path` must therefore load without an error, or the third dialog never appears.
        ModalAnswers answers;
        chooseFile(answers, path);
        declareNoPassword(answers);
        cancelSignIn(answers);
        mouseClick(intro->BitBtn1);
        // The click may return while the document is still being read on the server's thread, so
        // the sign-in has to be waited for.
        EXPECT_TRUE(answers.waitUntilAnswered());
    }

    // Members are destroyed in reverse order. The shell, the recorder and the flag stand before
    // `program` because its connection refers to them until it is freed.
    QString directory = testsupport::temporaryDirectory();
    RecordingShellOpener shell;
    RecordingWordApplication recordingOffice;
    RecordingWordApplication* office = &recordingOffice;
    // Written by the connection's destructor, possibly as late as the end of `program`.
    bool officeFreed = false;
    int madeConnections = 0;
    TProgram program;
    // Declared after `program`, so the windows go first, while the program they work with is still
    // there.
    TProgramForms forms;
    TIntroForm* intro = nullptr;
};

// Everything here happens before any window is shown or any button pressed.
TEST_F(IntroWindow, CreationConnectsAHiddenServerAndPreparesThePaths)
{
    start();
    // The comparison is with the whole log: start-up connects, hides the office, and asks nothing
    // more of it.
    EXPECT_EQ(office->calls(), QStringList({"Connect()", "SetVisible(false)"}));
    // `program.WordApp` owns the connection and `State.WordApp` only points at it, so the two must
    // always agree.
    EXPECT_EQ(program.State.WordApp, program.WordApp.get());
    // A directory of this program alone, under the login's runtime directory, owner-only and marked as ours.
    const QString ownDirectory = program.State.tempDir();
    // The last part of the name differs from run to run, so only the beginning can be compared.
    EXPECT_TRUE(ownDirectory.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/testirovanie/run-"))
        << ownDirectory.toStdString();
    // File names are appended without a separator, as in "test.htm" below, so the slash has to be
    // part of the path.
    EXPECT_TRUE(ownDirectory.endsWith('/'));
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Qt also reports what the current user may do, in bits of their own. Masking with both sets
    // leaves the nine bits of the file mode, and only the owner's three may be set.
    EXPECT_EQ(QFileInfo(ownDirectory).permissions() & (ownerOnly | others), ownerOnly);
    QFile mark(ownDirectory + "testirovanie-owner");
    ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
    // The result is empty when the mark's contents cannot be parsed, so it is checked before it is
    // read.
    const std::optional<TOwnerMark> owner = ParseOwnerMark(mark.readAll());
    ASSERT_TRUE(owner);
    // The mark names the running process, which is how a directory is tied to the program that
    // made it.
    EXPECT_EQ(owner->Pid, QCoreApplication::applicationPid());
    EXPECT_EQ(program.State.PagePath, ownDirectory + "test.htm");

    EXPECT_EQ(intro->OpenDialog1->Title(), "Открыть тест");
    // Every format the first and chosen filter, so that the installed sample (.fodt) shows at once.
    EXPECT_EQ(NameFiltersFromClassic(intro->OpenDialog1->Filter()).value(0),
              "Все тесты (*.doc *.docx *.odt *.fodt *.rtf)");
    // The index counts from zero here, so it selects the same filter that was read with
    // `value(0)`.
    EXPECT_EQ(intro->OpenDialog1->FilterIndex(), 0);
    EXPECT_EQ(intro->OpenDialog1->InitialDir(), QDir::homePath());

    // Created, not shown: the program body shows the intro window alone.
    for (QWidget* window : std::initializer_list<QWidget*>{intro, program.TestForm, program.RetryForm,
                                                           program.KachVoprosForm, program.PassForm})
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    EXPECT_EQ(intro->windowTitle(), "Тестирование");
    // As drawn, 441 by 221, and as much higher as the credits need to show whole in the system's font.
    EXPECT_EQ(intro->width(), 441);
    // The height depends on the font of the system the tests run on, so only its lower bound is
    // fixed, unlike the width.
    EXPECT_GE(intro->height(), 221);
    const QPlainTextEdit* credits = intro->Memo1;
    // The height needed is one line spacing for each line, plus the frame and the document's
    // margin, each counted twice for top and bottom.
    EXPECT_GE(credits->height(), program.Texts.CreditsLines.size() * credits->fontMetrics().lineSpacing() +
                                     2 * (credits->frameWidth() + credits->document()->documentMargin()))
        << "the credits whole";
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(intro->minimumSize(), intro->maximumSize());
}

// Enter has to reach the loader and Esc has to end the program's use of the office, both from the
// start button that has the focus when the window opens.
TEST_F(IntroWindow, EnterStartsTheLoaderAndEscClosesTheWindowAndTheServer)
{
    start();
    intro->show();
    EXPECT_EQ(intro->focusWidget(), intro->BitBtn1);
    {
        // The block ends the answers' life before the next key is pressed, so they cannot take
        // part in what follows.
        ModalAnswers answers;
        answers.expect("Открыть тест").press(Qt::Key_Escape);
        // The dialog runs inside this key press, so the count can be read as soon as it returns.
        testsupport::keyClick(intro->BitBtn1, Qt::Key_Return);
        EXPECT_EQ(answers.answeredCount(), 1);
    }
    EXPECT_TRUE(intro->isVisible());

    testsupport::keyClick(intro->BitBtn1, Qt::Key_Escape);
    EXPECT_FALSE(intro->isVisible());
    // The disconnection comes before the connection is freed, and no call to the office follows
    // it.
    EXPECT_EQ(office->calls().last(), "Disconnect()");
    EXPECT_TRUE(officeFreed);
    // Both the owning pointer and the borrowed one have to be cleared, or the state would keep
    // pointing at a freed connection.
    EXPECT_EQ(program.WordApp, nullptr);
    EXPECT_EQ(program.State.WordApp, nullptr);
}

// A document the start button fails on, and what the intro window then says.
struct LoadFailure
{
    // Becomes part of the test's name, for which GoogleTest accepts only letters, digits and
    // underscores, and it must be unique in the table.
    std::string name;
    QStringList words; // empty: no such document
    // The password the document is stored with. The dialog is answered with "нет пароля" in every
    // row.
    QString password;
    // The server's call that is made to fail; empty when the server works and the document itself
    // is at fault.
    QString failingCall;
    // The text the error box must show. In the row with a failing call it is also the text the
    // server fails with.
    QString message;
};

// GoogleTest finds this by the argument's type and prints the row's name; otherwise it would print
// the bytes of the struct.
void PrintTo(const LoadFailure& failure, std::ostream* os)
{
    *os << failure.name;
}

// In the third row there is a question but only one variant, which counts as no question at all.
// The last row uses `goodTestWords`, so that list must stay above this table: objects at namespace
// scope in one file are initialised in the order they are written.
const LoadFailure loadFailures[] = {
    {"NoSuchFile", {}, {}, {}, OpenFailedMessage},
    {"NoTestBlock", {"Просто ", "текст", "\r"}, {}, {}, NoQuestionsMessage},
    {"NoQuestionWithTwoVariants",
     {"TestBegin", "\r", "!!", "\r", "Вопрос", "\r", "**", "\r", "Ответ", "\r", "TestEnd", "\r"},
     {},
     {},
     NoQuestionsMessage},
    {"ServerFailsAfterTheOpen", goodTestWords, {}, "WordsItem", "Сервер документов перестал отвечать"},
};

// The fixture gives the wired windows, the interface gives `GetParam`.
class IntroWindowLoadFailure : public IntroWindow, public testing::WithParamInterface<LoadFailure>
{
};

// Whatever the cause, a failed load must leave no document open and no test window on screen.
TEST_P(IntroWindowLoadFailure, IsShownOwnedByTheIntroWindowWhichStaysAsItWas)
{
    const LoadFailure& failure = GetParam();
    const QString path = directory + "/Тест.doc";
    // With no words nothing is added, and the server is asked for a file it does not know.
    if (!failure.words.isEmpty())
        office->addDocument(path, failure.words, failure.password);
    // The row's message is given to the server, so the box has to pass on the server's own words.
    if (!failure.failingCall.isEmpty())
        office->failOn(failure.failingCall, 3, failure.message);
    start();
    intro->show();

    ModalAnswers answers;
    chooseFile(answers, path);
    declareNoPassword(answers);
    answers.expect("Ошибка", failure.message)
        .check([&](QWidget* box) {
            // A box owned by the intro window stays in front of it and blocks it; without an owner
            // it could be lost behind.
            EXPECT_EQ(box->parentWidget(), intro);
            EXPECT_TRUE(intro->isVisible());
        })
        .click("OK");
    mouseClick(intro->BitBtn1);
    EXPECT_TRUE(answers.waitUntilAnswered());

    EXPECT_TRUE(intro->isVisible());
    EXPECT_FALSE(program.TestForm->isVisible());
    // The name is stored when the file is chosen and is not taken back when the load fails.
    EXPECT_EQ(program.State.TestFileName, path);
    // Matters most for the row that fails after the open: the document must be closed on that path
    // too.
    EXPECT_EQ(office->openDocumentCount(), 0);
}

// The row's name replaces the running number that GoogleTest would give, so a failure names its
// case.
INSTANTIATE_TEST_SUITE_P(Cases, IntroWindowLoadFailure, testing::ValuesIn(loadFailures),
                         [](const testing::TestParamInfo<LoadFailure>& info) { return info.param.name; });

// Three rounds: the file dialog cancelled, the password dialog cancelled with a password typed,
// and again with the field empty.
TEST_F(IntroWindow, CancellingTheFileOrThePasswordDialogEndsTheLoaderQuietly)
{
    const QString path = directory + "/Тест.doc";
    start();
    intro->show();
    // Drops the connection made at start-up, so that the empty log checked at the end speaks only
    // of the three cancelled loads.
    office->clearCalls();
    {
        ModalAnswers answers;
        answers.expect("Открыть тест").press(Qt::Key_Escape);
        mouseClick(intro->BitBtn1);
    }
    // Cancelling the first dialog must not leave a name behind, since nothing was chosen.
    EXPECT_TRUE(program.State.TestFileName.isEmpty());
    {
        ModalAnswers answers;
        chooseFile(answers, path);
        // The typed text is there to show that "Отмена" throws it away.
        answers.expect("Контроль доступа").type("тайна", "EditPass").click("Отмена");
        mouseClick(intro->BitBtn1);
    }
    // Also with the field empty: nobody is kept in the dialog.
    {
        ModalAnswers answers;
        chooseFile(answers, path);
        answers.expect("Контроль доступа").press(Qt::Key_Escape);
        mouseClick(intro->BitBtn1);
        EXPECT_TRUE(answers.waitUntilAnswered());
    }
    // Here the file had been chosen before the cancelling, so its name stays.
    EXPECT_EQ(program.State.TestFileName, path);
    // The password is stored only when the dialog is accepted.
    EXPECT_TRUE(program.State.DocumentPassword.isEmpty());
    // The server is not touched until both dialogs have been accepted.
    EXPECT_TRUE(office->calls().isEmpty());
    EXPECT_TRUE(intro->isVisible());
}

TEST_F(IntroWindow, ATestNamedOnTheCommandLineOpensAsIfChosenAfterTheStartButton)
{
    const QString path = directory + "/Тест.doc";
    // `OpenTest` looks at the disk before it asks for a password, as the next test shows. The
    // recorder knows documents only by name, so an empty file is enough to pass that look.
    QFile onDisk(path);
    ASSERT_TRUE(onDisk.open(QIODevice::WriteOnly));
    onDisk.close();
    office->addDocument(path, goodTestWords);
    start();
    intro->show();
    {
        // No answer for the file dialog is queued: the path is already known, and the first dialog
        // must be the one for the password.
        ModalAnswers answers;
        declareNoPassword(answers);
        cancelSignIn(answers);
        intro->OpenTest(path);
        EXPECT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_EQ(program.State.TestFileName, path);
    EXPECT_EQ(program.State.Test.Questions.size(), 1u);
    EXPECT_TRUE(intro->isVisible());
}

// A file that is not there, or not a file: said at once, before any password is asked, with the message
// of a file that the office cannot open; the intro window stays.
TEST_F(IntroWindow, ATestNamedOnTheCommandLineThatCannotBeReadIsSaidBeforeThePassword)
{
    // A folder with a test's extension: the path exists, so a mere check for existence would let
    // it through.
    ASSERT_TRUE(QDir().mkpath(directory + "/Папка.doc"));
    start();
    intro->show();
    office->clearCalls();
    // Each path gets its own answers, so the titles below belong to one attempt only.
    for (const QString& path : {directory + "/Нет такого.doc", directory + "/Папка.doc"}) {
        SCOPED_TRACE(path.toStdString());
        ModalAnswers answers;
        answers.expect("Ошибка", OpenFailedMessage)
            .check([&](QWidget* box) { EXPECT_EQ(box->parentWidget(), intro); })
            .click("OK");
        intro->OpenTest(path);
        EXPECT_TRUE(answers.waitUntilAnswered());
        // The one title proves that the error came first and that no other dialog followed.
        EXPECT_EQ(answers.answeredTitles(), QStringList({"Ошибка"})) << "no password asked";
        EXPECT_TRUE(intro->isVisible());
        EXPECT_FALSE(program.TestForm->isVisible());
    }
    // The disk alone decided, so the office was asked nothing.
    EXPECT_TRUE(office->calls().isEmpty());
}

// How many of the four windows after the intro window are made.
int windowsMadeBehind(const TProgram& program)
{
    // Each comparison counts as 0 or 1, so the result runs from 0 to 4. The pointers in `program`
    // are counted, not those in the holder.
    return static_cast<int>(program.TestForm != nullptr) + static_cast<int>(program.RetryForm != nullptr) +
           static_cast<int>(program.KachVoprosForm != nullptr) +
           static_cast<int>(program.PassForm != nullptr);
}

// As the program body launches: the intro window alone is made with it, the other four once it is on
// screen, one per turn of the event loop, into the holder wherever it has been moved, and each only once.
TEST_F(IntroWindow, BehindTheShownIntroWindowTheOtherWindowsComeOnePerTurnOnceItIsOnScreen)
{
    // With this way of launching, the call returns while four of the five windows are still to be
    // made.
    TProgramForms launched = CreateProgramForms(program, TLaunch::BehindTheShownIntroWindow);
    EXPECT_EQ(windowsMadeBehind(program), 0);
    EXPECT_EQ(launched.TestForm, nullptr);
    // The move happens on purpose before any of the four exists. Windows made later must land in
    // the new holder, so nothing may keep the address of the old one.
    forms = std::move(launched);
    intro = forms.IntroForm.get();
    ASSERT_EQ(program.IntroForm, intro);

    // One count for each turn of the event loop, starting with the moment the intro window comes
    // on screen.
    std::vector<int> madeAtEachTurn;
    // A `std::function`, since the callable hands itself to the next timer by name. It captures
    // locals by reference, so the wait below must see the counting through.
    std::function<void()> countAtEachTurn = [&] {
        madeAtEachTurn.push_back(windowsMadeBehind(program));
        // Stops when all four are made, or after twenty counts, so that a window that never comes
        // cannot keep the timers going for ever.
        if (madeAtEachTurn.back() < 4 && madeAtEachTurn.size() < 20)
            QTimer::singleShot(0, intro, countAtEachTurn);
    };
    // Connected before `show`, because the signal is sent once and could otherwise be missed.
    QObject::connect(intro, &TIntroForm::FirstOnScreen, intro, [&] {
        EXPECT_TRUE(intro->windowHandle()->isExposed());
        countAtEachTurn();
    });
    intro->show();
    // The turn after the last window says that all are made.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return windowsMadeBehind(program) == 4 && program.WindowsToCome == nullptr; },
        "the four windows behind, all made"));
    // An empty list would mean that the signal never came, and the checks below would then prove
    // nothing.
    ASSERT_FALSE(madeAtEachTurn.empty());
    // The first count is taken inside the signal, before control returns to the event loop.
    EXPECT_EQ(madeAtEachTurn.front(), 0) << "a window was made before the intro window was on screen";
    // Counts such as 0, 1, 2, 3, 4 pass, and so does a turn without a window. A step from 1 to 3
    // would mean two windows in one turn and fails.
    for (size_t turn = 1; turn < madeAtEachTurn.size(); ++turn)
        EXPECT_LE(madeAtEachTurn[turn] - madeAtEachTurn[turn - 1], 1) << "turn " << turn;
    // The raw pointers in `program` and the owning ones in the moved holder must name the same
    // windows.
    EXPECT_EQ(program.TestForm, forms.TestForm.get());
    EXPECT_EQ(program.RetryForm, forms.RetryForm.get());
    EXPECT_EQ(program.KachVoprosForm, forms.KachVoprosForm.get());
    EXPECT_EQ(program.PassForm, forms.PassForm.get());
    // NOLINTNEXTLINE(bugprone-use-after-move): the forms moved away took every window with them.
    EXPECT_EQ(launched.TestForm, nullptr);
    // Null once there is nothing left to make. While it is set, windows are still to come.
    EXPECT_EQ(program.WindowsToCome, nullptr);
    for (const QWidget* window : std::initializer_list<const QWidget*>{
             program.TestForm, program.RetryForm, program.KachVoprosForm, program.PassForm})
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();

    // The addresses are kept to show that hiding and showing the window makes no second set.
    const std::vector<const QWidget*> made = {program.TestForm, program.RetryForm, program.KachVoprosForm,
                                              program.PassForm};
    intro->hide();
    intro->show();
    // On screen again, and past the moments at which the window asks whether it is on screen.
    ASSERT_TRUE(testsupport::waitUntil([&] { return intro->windowHandle()->isExposed(); },
                                       "the intro window on screen"));
    // Lets any timer started by the second showing run out, so that a second making would have
    // happened by now.
    testsupport::handleTimersDueWithin(std::chrono::milliseconds(50));
    EXPECT_EQ(made, (std::vector<const QWidget*>{program.TestForm, program.RetryForm, program.KachVoprosForm,
                                                 program.PassForm}));
}

// A test asked for before the windows behind the intro window have had their turns (here the intro window
// is not even on screen), from the start button or from the command line: the password dialog and then
// the run's windows are made as they are needed, and the run begins with its sign-in as always.
class IntroWindowAskedBeforeTheWindowsBehind : public IntroWindow, public testing::WithParamInterface<bool>
{
};

// The rest of the windows must be made on demand, and in two stages: the password dialog first,
// the windows of the run only after the password has been answered.
TEST_P(IntroWindowAskedBeforeTheWindowsBehind, WorksAtOnce)
{
    const bool fromTheStartButton = GetParam();
    const QString path = directory + "/Тест.doc";
    // Needed for the command line's way, which looks at the disk first; the start button's way
    // does not mind it.
    QFile onDisk(path);
    ASSERT_TRUE(onDisk.open(QIODevice::WriteOnly));
    onDisk.close();
    office->addDocument(path, goodTestWords);
    forms = CreateProgramForms(program, TLaunch::BehindTheShownIntroWindow);
    intro = forms.IntroForm.get();
    // The intro window is never shown before the request, so the making of the others has not
    // begun.
    ASSERT_EQ(windowsMadeBehind(program), 0);
    ModalAnswers answers;
    // Only the start button asks for a file; from the command line the path is given.
    if (fromTheStartButton)
        chooseFile(answers, path);
    // Runs while the password dialog is open, and so pins the moment between the two stages.
    declareNoPassword(answers).check([&](QWidget*) {
        EXPECT_NE(program.PassForm, nullptr);
        EXPECT_EQ(program.TestForm, nullptr) << "made before it was needed";
    });
    answers.expect("Авторизация слушателя")
        .check([&](QWidget*) {
            // When the learner signs in, all four exist and nothing is left for later turns, so no
            // window can be made twice.
            EXPECT_EQ(windowsMadeBehind(program), 4);
            EXPECT_EQ(program.WindowsToCome, nullptr);
        })
        .press(Qt::Key_Escape);
    // The handler is called directly, because a button in a window that is not on screen cannot be
    // clicked.
    if (fromTheStartButton)
        intro->BitBtn1Click();
    else
        intro->OpenTest(path);
    EXPECT_TRUE(answers.waitUntilAnswered());
    // File, password and sign-in make three; without the file dialog there are two.
    EXPECT_EQ(answers.answeredCount(), fromTheStartButton ? 3 : 2);
    EXPECT_EQ(program.State.Test.Questions.size(), 1u);
    EXPECT_TRUE(intro->isVisible());
}

// `testing::Bool()` gives both false and true, so each way is a test of its own.
INSTANTIATE_TEST_SUITE_P(StartButtonOrCommandLine, IntroWindowAskedBeforeTheWindowsBehind, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Puts words in place of "0" and "1" in the test's name.
                             return info.param ? "FromTheStartButton" : "FromTheCommandLine";
                         });

TEST_F(IntroWindow, TheFileDialogOpensInTheFolderOfTheLastTestOpened)
{
    // The blanks and the Cyrillic letters have to survive the way into the settings and back.
    const QString folder = directory + "/Тесты 8 класса";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/Тест.doc";
    office->addDocument(path, goodTestWords);
    start();
    intro->show();
    // The folder is remembered through a test that was really opened, not through a dialog that
    // was only shown.
    chooseAndCancelSignIn(path);
    // Remembered in the settings, so that the next start of the program offers the same folder.
    TProgram next;
    // A second program beside the first shares its shell and its way to the recorder, but takes
    // the folder from the settings.
    next.Shell = &shell;
    next.MakeWordApp = program.MakeWordApp;
    TProgramForms nextForms = CreateProgramForms(next);
    EXPECT_EQ(nextForms.IntroForm->OpenDialog1->InitialDir(), folder);
    {
        ModalAnswers answers;
        answers.expect("Открыть тест").press(Qt::Key_Escape);
        mouseClick(intro->BitBtn1);
    }
    // The running program has to offer the folder as well, not only the next one.
    EXPECT_EQ(intro->OpenDialog1->InitialDir(), folder);
}

// The focus is what matters: if it had moved to another button, Enter would do something else than
// start a test.
TEST_F(IntroWindow, AfterACancelledSignInEnterStartsATestAgain)
{
    const QString path = directory + "/Тест.doc";
    office->addDocument(path, goodTestWords);
    start();
    intro->show();
    chooseAndCancelSignIn(path);
    // The keys below are sent to a control of this window, so the test stops if the window is not
    // back.
    ASSERT_TRUE(intro->isVisible());
    // Wherever Qt left the focus while the window was hidden, it is back on the start button.
    EXPECT_EQ(intro->focusWidget(), intro->BitBtn1);
    EXPECT_TRUE(intro->BitBtn1->isDefault());
    {
        ModalAnswers answers;
        answers.expect("Открыть тест").press(Qt::Key_Escape);
        // Sent to whichever control has the focus and not to the start button by name, so the test
        // follows what a user's key would do.
        testsupport::keyClick(intro->focusWidget(), Qt::Key_Return);
        EXPECT_EQ(answers.answeredCount(), 1);
    }
    EXPECT_TRUE(intro->isVisible());
}

// How the password dialog is answered, and the password the document is then opened with.
struct PasswordAnswer
{
    // Used in the test's name.
    std::string name;
    // Typed into the field in both rows, also in the one that then chooses "нет пароля".
    QString typed;
    // When set, the second item is chosen after the typing, and the typed text must have no
    // effect.
    bool noPassword;
    // What the server has to receive. For "нет пароля" that is a fixed text and not an empty
    // string.
    QString passed;
};

void PrintTo(const PasswordAnswer& answer, std::ostream* os)
{
    *os << answer.name;
}

class IntroWindowPassword : public IntroWindow, public testing::WithParamInterface<PasswordAnswer>
{
};

TEST_P(IntroWindowPassword, OpensTheDocumentWithTheAnsweredPasswordAndHandsOverToTheTestWindow)
{
    const PasswordAnswer& answer = GetParam();
    const QString path = directory + "/Тест.doc";
    // The document is protected with the typed password or, for the answer "нет пароля", not at
    // all, so both rows load.
    office->addDocument(path, goodTestWords, answer.noPassword ? QString() : answer.typed);
    start();
    intro->show();

    ModalAnswers answers;
    chooseFile(answers, path);
    answers.expect("Контроль доступа")
        .type(answer.typed, "EditPass")
        .check([&](QWidget*) {
            if (answer.noPassword)
                chooseNoPassword();
        })
        .click("OK");
    // This check runs while the sign-in is open. The other checks of the window run after it has
    // closed, when the intro window is visible again.
    cancelSignIn(answers).check([&](QWidget*) {
        EXPECT_FALSE(intro->isVisible()) << "the intro window stays while the learner signs in";
    });
    mouseClick(intro->BitBtn1);
    EXPECT_TRUE(answers.waitUntilAnswered());

    // The state keeps the same password that the server was given.
    EXPECT_EQ(program.State.DocumentPassword, answer.passed);
    // The recorder writes the arguments after the call's name, so the path and the password are
    // compared together.
    EXPECT_TRUE(office->calls().contains("DocumentsOpenOld(" + path + ", " + answer.passed + ")"));
    EXPECT_EQ(program.State.Test.Questions.size(), 1u);
    // The document is needed only while it is read and is closed before the run begins.
    EXPECT_EQ(office->openDocumentCount(), 0);
    // The sign-in was cancelled: the intro window is back.
    EXPECT_TRUE(intro->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, IntroWindowPassword,
                         testing::Values(PasswordAnswer{"Typed", "тайна", false, "тайна"},
                                         PasswordAnswer{"TypedThenNoPassword", "тайна", true, "ай-ай ;("}),
                         [](const testing::TestParamInfo<PasswordAnswer>& info) { return info.param.name; });

// Said when a password was typed and did not fit.
const QString WrongPasswordNotice = "Неверный пароль. Попробуйте ещё раз.";
// Said after the answer "нет пароля", when nothing was typed that could be called wrong.
const QString PasswordNeededNotice = "Тест защищён паролем. Введите пароль.";

// A protected test answered with a wrong password or with "нет пароля", and what the password dialog then
// says when it asks again.
struct WrongPasswordCase
{
    std::string name;
    // When set, the office is called on the worker's thread and the failure has to come back to
    // the window's thread before the dialog can ask again.
    bool throughTheDocumentServer;
    bool noPassword; // else a wrong one typed
    // One of the two notices above, depending on how the first question was answered.
    QString notice;
};

void PrintTo(const WrongPasswordCase& wrong, std::ostream* os)
{
    *os << wrong.name;
}

class IntroWindowWrongPassword : public IntroWindow, public testing::WithParamInterface<WrongPasswordCase>
{
protected:
    // The start button's file dialog answered with the protected test, and the password dialog wrongly.
    void chooseAndAnswerWrongly(ModalAnswers& answers)
    {
        // Queued once only. If the program went back to the file dialog, there would be no answer
        // for it.
        chooseFile(answers, path);
        // The same dialog comes back: for the answers it is one box that stays.
        ModalStep& step = answers.expect("Контроль доступа").keepsOpen();
        // "тайно" differs from the real password "тайна" in its last letter.
        if (GetParam().noPassword)
            step.check([this](QWidget*) { chooseNoPassword(); }).click("OK");
        else
            step.type("тайно", "EditPass").click("OK");
    }
    // The dialog asked again for the same file: it says why, and is as at its first showing otherwise.
    ModalStep& expectAskedAgain(ModalAnswers& answers)
    {
        // The step only looks. The caller decides what happens next: the dialog kept open for a
        // further step, or cancelled.
        return answers.expect("Контроль доступа", GetParam().notice).check([this](QWidget* box) {
            // The same window object is shown again, so what was entered the first time has to be
            // cleared.
            EXPECT_EQ(box, program.PassForm);
            EXPECT_TRUE(program.PassForm->LabelNotice->isVisible());
            // Back to the item for typing, also when "нет пароля" had been chosen.
            EXPECT_EQ(program.PassForm->RadioGroupPass->ItemIndex(), 0);
            // The wrong password must not stay in the field, where new letters would be added to
            // it.
            EXPECT_TRUE(program.PassForm->EditPass->text().isEmpty());
            EXPECT_EQ(program.PassForm->focusWidget(), program.PassForm->EditPass);
            EXPECT_TRUE(intro->isVisible());
        });
    }
    void SetUp() override
    {
        // The base wires `MakeWordApp`, which the worker below is built from, so it has to run
        // first.
        IntroWindow::SetUp();
        // The worker has to be there before `start`, because creating the windows already connects
        // to the office.
        if (GetParam().throughTheDocumentServer)
            program.DocumentServer = std::make_unique<TDocumentServerWorker>(program.MakeWordApp);
        office->addDocument(path, goodTestWords, "тайна");
        start();
        intro->show();
    }

    // Built from `directory`, a member of the base class and therefore initialised earlier.
    const QString path = directory + "/Тест.doc";
};

// The file dialog comes once: the password dialog asks again until the password fits, without a box.
TEST_P(IntroWindowWrongPassword, AsksAgainInThePasswordDialogUntilThePasswordFits)
{
    ModalAnswers answers;
    chooseAndAnswerWrongly(answers);
    // This step checks the second showing and leaves it open; the next step answers that same
    // showing.
    expectAskedAgain(answers).keepsOpen();
    answers.expect("Контроль доступа")
        .type("тайна", "EditPass")
        .check([this](QWidget*) {
            // The parts of the step run in order, so the password has been typed by now and the
            // notice must be gone.
            EXPECT_FALSE(program.PassForm->LabelNotice->isVisible()) << "typing answers it";
        })
        .click("OK");
    cancelSignIn(answers);
    mouseClick(intro->BitBtn1);
    EXPECT_TRUE(answers.waitUntilAnswered());

    // Three password titles stand for two showings: the wrong answer, the look at the dialog
    // asking again, and the right answer.
    EXPECT_EQ(answers.answeredTitles(), (QStringList{"Открыть тест", "Контроль доступа", "Контроль доступа",
                                                     "Контроль доступа", "Авторизация слушателя"}))
        << "the file dialog comes once";
    EXPECT_EQ(program.State.DocumentPassword, "тайна");
    EXPECT_EQ(program.State.Test.Questions.size(), 1u);
    const QStringList opened = office->callsNamed({"DocumentsOpenOld"});
    // Stops the test before the two entries are read if there are fewer.
    ASSERT_GE(opened.size(), 2);
    // The answer "нет пароля" reaches the server as its fixed text, and the server refuses it like
    // any wrong password.
    EXPECT_EQ(opened[0],
              "DocumentsOpenOld(" + path + ", " + (GetParam().noPassword ? "ай-ай ;(" : "тайно") + ")");
    EXPECT_EQ(opened[1], "DocumentsOpenOld(" + path + ", тайна)");
    // The refused attempt must leave nothing open either.
    EXPECT_EQ(office->openDocumentCount(), 0);
}

// Cancel ends the asking again as it ends the first: the intro window stays, with nothing loaded.
TEST_P(IntroWindowWrongPassword, CancelAfterAWrongPasswordEndsTheLoaderQuietly)
{
    ModalAnswers answers;
    chooseAndAnswerWrongly(answers);
    // Cancels the second showing, after the notice has been checked.
    expectAskedAgain(answers).press(Qt::Key_Escape);
    mouseClick(intro->BitBtn1);
    EXPECT_TRUE(answers.waitUntilAnswered());

    // The file, the wrong answer and the cancelled second question.
    EXPECT_EQ(answers.answeredCount(), 3);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_FALSE(program.TestForm->isVisible());
    EXPECT_TRUE(program.State.Test.Questions.empty());
    // Cancelling makes no further attempt to open the document.
    EXPECT_EQ(office->callsNamed({"DocumentsOpenOld"}).size(), 1u);
    // The button has to work again after the attempt, also where the load went through the worker.
    EXPECT_TRUE(intro->BitBtn1->isEnabled());
}

// The worker is tried with a typed password only; the two notices are told apart in the first two
// rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntroWindowWrongPassword,
    testing::Values(WrongPasswordCase{"Typed", false, false, WrongPasswordNotice},
                    WrongPasswordCase{"NoPassword", false, true, PasswordNeededNotice},
                    WrongPasswordCase{"TypedThroughTheDocumentServer", true, false, WrongPasswordNotice}),
    [](const testing::TestParamInfo<WrongPasswordCase>& info) { return info.param.name; });

// A chosen file's name and the test window's caption it gives.
struct CaptionCase
{
    // The name alone, without a folder; the test puts it below its own directory.
    QString fileName;
    // May be empty, when nothing is left of the name.
    QString caption;
};

void PrintTo(const CaptionCase& c, std::ostream* os)
{
    *os << c.fileName.toStdString() << " -> \"" << c.caption.toStdString() << "\"";
}

class IntroWindowCaption : public IntroWindow, public testing::WithParamInterface<CaptionCase>
{
};

TEST_P(IntroWindowCaption, TheTestWindowIsNamedAfterTheFile)
{
    const QString path = directory + "/" + GetParam().fileName;
    office->addDocument(path, goodTestWords);
    start();
    intro->show();

    ModalAnswers answers;
    chooseFile(answers, path);
    declareNoPassword(answers);
    // Looked at during the sign-in, since the caption has to be right before the run begins, and
    // again after the cancelling.
    cancelSignIn(answers).check(
        [&](QWidget*) { EXPECT_EQ(program.TestForm->windowTitle(), GetParam().caption); });
    mouseClick(intro->BitBtn1);
    EXPECT_TRUE(answers.waitUntilAnswered());
    EXPECT_EQ(program.TestForm->windowTitle(), GetParam().caption);
}

// A known extension is cut off whatever its length or case: five characters from "Пример
// теста.fodt", four from "Тест.ODT", and only the last one from "a.b.doc". Other names lose their
// last four characters, so "abcde" gives "a", while "abcd" and "a.do" give nothing. The last row
// counts characters and not UTF-16 units: each of the five signs takes two units, and four whole
// signs are cut, leaving one.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntroWindowCaption,
    testing::Values(CaptionCase{"Физика.doc", "Физика"}, CaptionCase{"Контрольная 1.doc", "Контрольная 1"},
                    CaptionCase{"a.b.doc", "a.b"}, CaptionCase{"x.doc", "x"},
                    CaptionCase{"Тест.docx", "Тест"}, CaptionCase{"Пример теста.fodt", "Пример теста"},
                    CaptionCase{"Тест.ODT", "Тест"}, CaptionCase{".rtf", ""}, CaptionCase{"abcde", "a"},
                    CaptionCase{"abcd", ""}, CaptionCase{"a.do", ""}, CaptionCase{"😀😀😀😀😀", "😀"}));

TEST_F(IntroWindow, HelpIsWrittenInWindows1251WithCrLfAndOpenedAtEachPress)
{
    // Set before `start`, as the page names this folder to the reader.
    program.SampleTestsFolder = "/usr/share/testirovanie/examples";
    start();
    intro->show();
    // The page lies in the program's private directory, next to the test's page.
    const QString helpPath = program.State.tempDir() + "help.htm";

    mouseClick(intro->BitBtn3);
    QFile written(helpPath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    // The page declares the encoding its bytes are in, so a browser does not have to guess.
    EXPECT_TRUE(bytes.contains("charset=windows-1251"));
    // "Справка" in Windows-1251.
    EXPECT_TRUE(bytes.contains("<title>\xD1\xEF\xF0\xE0\xE2\xEA\xE0</title>"));
    EXPECT_TRUE(bytes.endsWith("</html>\r\n"));
    // Visits every line feed, each search starting after the last find. `at > 0` keeps the look at
    // the byte before it inside the array.
    for (qsizetype at = bytes.indexOf('\n'); at >= 0; at = bytes.indexOf('\n', at + 1))
        ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a line feed without a carriage return at " << at;
    // The decoder here is independent of the program's own encoder, so a wrong byte cannot cancel
    // itself out. The lines are joined with line ends, and the last line has one as well.
    EXPECT_EQ(decodedCp1251(bytes),
              HelpPageLines(program.State.tempDir(), program.SampleTestsFolder).join("\r\n") + "\r\n");
    EXPECT_TRUE(
        decodedCp1251(bytes).contains("Пример теста.fodt», лежит в папке /usr/share/testirovanie/examples"));

    // Spoils the page, so that equal bytes after the second press prove that it was written anew.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write("old");
    written.close();
    mouseClick(intro->BitBtn3);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
    // The same path twice: each press opens the page, also when it was opened before.
    EXPECT_EQ(shell.opened(), QStringList({helpPath, helpPath}));
}

TEST_F(IntroWindow, AddressesGivenAreHandedToTheShellAndThoseNotGivenAreNeitherShownNorOpened)
{
    // Two of the three addresses are given; the method's author stays without one, as in the
    // defaults.
    program.Texts.ArticleAddress = "https://школа.рф/методика";
    program.Texts.ProgrammerMail = "programmist@школа.рф";
    start();
    intro->show();
    EXPECT_TRUE(intro->StaticTextLink->isVisible());
    EXPECT_FALSE(intro->StaticTextMail->isVisible());
    EXPECT_TRUE(intro->StaticTextMyMail->isVisible());
    EXPECT_EQ(intro->StaticTextLink->text(), program.Texts.ArticleAddress);
    mouseClick(intro->StaticTextLink);
    // The hidden label cannot be clicked, so its handler is called directly; with no address it
    // must hand nothing to the shell.
    intro->StaticTextMailClick();
    mouseClick(intro->StaticTextMyMail);
    // The article's address goes out as it is, while a mail address gets "mailto:" before it. Only
    // two entries: the call in the middle added none.
    EXPECT_EQ(shell.opened(), QStringList({"https://школа.рф/методика", "mailto:programmist@школа.рф"}));
}

// The program's own texts: its name, version and what it does, with no address to show; a school's
// from the settings, each one it gives in place of the program's.
TEST(ProgramTexts, TheProgramsOwnUnlessTheSettingsGiveASchoolsOwn)
{
    // The texts used when the settings say nothing, and the measure for the last check below.
    const TProgramTexts own = DefaultProgramTexts();
    const QString credits = own.CreditsLines.join('\n');
    EXPECT_TRUE(credits.contains("ТЕСТИРОВАНИЕ"));
    EXPECT_TRUE(credits.contains("версия " + QString(TESTIROVANIE_VERSION))) << credits.toStdString();
    EXPECT_TRUE(credits.contains("тесты по любому предмету"));
    EXPECT_EQ(own.CreditsLines.size(), 12);
    // `value` gives an empty string for an index past the end, which 12 is in a list of twelve
    // lines.
    for (int line : {6, 7, 12})
        EXPECT_TRUE(own.CreditsLines.value(line).isEmpty()) << line;
    EXPECT_TRUE(own.ArticleAddress.isEmpty());
    EXPECT_TRUE(own.MethodAuthorMail.isEmpty());
    EXPECT_TRUE(own.ProgrammerMail.isEmpty());

    const QString path = testsupport::temporaryDirectory() + "/testirovanie.conf";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // In the file the line breaks of the credits are written as `\n` inside quotes, and
    // `QSettings` turns them into real ones. The author's address has a comma without quotes,
    // which `QSettings` reads as a list of two strings, so the program has to join them with ", "
    // again.
    file.write("[General]\n"
               "reports=/srv/Отчеты\n"
               "credits=\"Школа № 1, кафедра информатики\\n\\nТЕСТИРОВАНИЕ\"\n"
               "article=https://школа.рф/методика\n"
               "author-mail = Иванова, автор <ivanova@школа.рф>\n");
    // Closed first, so that the text is on the disk when the settings read it.
    file.close();
    const TProgramTexts school = ProgramTextsFromSettings(QSettings(path, QSettings::IniFormat));
    // The empty line in the middle is kept, because the lines' positions matter to the layout.
    EXPECT_EQ(school.CreditsLines, QStringList({"Школа № 1, кафедра информатики", "", "ТЕСТИРОВАНИЕ"}));
    EXPECT_EQ(school.ArticleAddress, "https://школа.рф/методика");
    EXPECT_EQ(school.MethodAuthorMail, "Иванова, автор <ivanova@школа.рф>");
    EXPECT_TRUE(school.ProgrammerMail.isEmpty()) << "not given";

    // The second file has other settings but none of the texts.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nreports=/srv/Отчеты\n");
    file.close();
    // A missing key leaves the default credits in place, even though the settings file exists.
    EXPECT_EQ(ProgramTextsFromSettings(QSettings(path, QSettings::IniFormat)).CreditsLines, own.CreditsLines);
}

// Every text of every window, the hidden help page's included: none is a placeholder address.
TEST_F(IntroWindow, NoWindowShowsAPlaceholder)
{
    // No texts are set before this, so the windows show the program's defaults.
    start();
    QStringList texts;
    for (QWidget* window : std::initializer_list<QWidget*>{intro, program.TestForm, program.RetryForm,
                                                           program.KachVoprosForm, program.PassForm}) {
        texts << window->windowTitle();
        // `findChildren` goes through all levels and includes hidden controls, so texts that are
        // not on screen now are collected too.
        for (QWidget* control : window->findChildren<QWidget*>()) {
            texts << control->toolTip();
            if (auto* label = qobject_cast<QLabel*>(control))
                texts << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                texts << button->text();
            if (auto* group = qobject_cast<QGroupBox*>(control))
                texts << group->title();
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                texts << edit->text();
            // `QPlainTextEdit` and `QTextEdit` are not derived from one another, so each needs a
            // cast of its own.
            if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
                texts << memo->toPlainText();
            if (auto* memo = qobject_cast<QTextEdit*>(control))
                texts << memo->toPlainText();
        }
    }
    // Guards the next check: a search that collected next to nothing would also find no
    // placeholder.
    EXPECT_GT(texts.size(), 50);
    EXPECT_EQ(texts.filter("example.", Qt::CaseInsensitive), QStringList());
}

TEST_F(IntroWindow, LinkLabelsLieOverBlankLinesOfTheCreditsAndShowTheirWholeText)
{
    // All three have to be given, since a label without an address is not shown.
    program.Texts.ArticleAddress = "https://school.example/testing-method";
    program.Texts.MethodAuthorMail = "author@school.example";
    program.Texts.ProgrammerMail = "programmer@school.example";
    start();
    intro->show();
    const struct
    {
        TLabel* label;
        // The line's block number in the credits, counted from zero.
        int line;
    } links[] = {{intro->StaticTextLink, 6}, {intro->StaticTextMail, 7}, {intro->StaticTextMyMail, 12}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.label->objectName().toStdString());
        // A label narrower than its size hint would cut its text off.
        EXPECT_GE(link.label->width(), link.label->sizeHint().width());
        const QRect area = link.label->geometry();
        // The label's place is given in the window's coordinates, while `cursorForPosition` wants
        // those of the memo's viewport, so the point is mapped first. Two pixels in from the left
        // keep it off the label's edge.
        const auto blockAt = [&](int y) {
            const QPoint inMemo = intro->Memo1->viewport()->mapFrom(intro, QPoint(area.left() + 2, y));
            return intro->Memo1->cursorForPosition(inMemo).block();
        };
        EXPECT_EQ(blockAt(area.top() + 2).blockNumber(), link.line);
        // Walks down the label one pixel row at a time, so a label that reaches into a line with
        // text is caught at any height.
        for (int y = area.top() + 1; y < area.bottom(); ++y)
            EXPECT_TRUE(blockAt(y).text().isEmpty())
                << "covers \"" << blockAt(y).text().toStdString() << "\"";
    }
}

TEST_F(IntroWindow, AServerThatCannotStartIsReportedAndTheStartButtonTriesAgain)
{
    // Set before `start`, since the first connection is attempted while the windows are being
    // made.
    office->failOn("Connect", 1, "соединение не удалось");
    {
        // The box opens inside `start`, which does not return until it is answered.
        ModalAnswers answers;
        answers.expect("Ошибка")
            .check([](QWidget* box) {
                const QString text = testsupport::describeBox(box);
                EXPECT_TRUE(text.contains("sudo apt install libreoffice-writer")) << text.toStdString();
                // The box gives the cause as well as the remedy.
                EXPECT_TRUE(text.contains("соединение не удалось")) << text.toStdString();
            })
            .click("OK");
        start();
    }
    // The failed connection does not stop the start-up: the private directory and the page's path
    // are ready all the same.
    EXPECT_EQ(program.State.PagePath, program.State.tempDir() + "test.htm");
    intro->show();
    {
        ModalAnswers answers;
        answers.expect("Открыть тест").press(Qt::Key_Escape);
        // The file dialog appears only because the button has connected again without an error.
        mouseClick(intro->BitBtn1);
    }
    // The office is hidden only after a connection that worked, so the failed first attempt leaves
    // a single entry.
    EXPECT_EQ(office->calls(), QStringList({"Connect()", "Connect()", "SetVisible(false)"}));
    EXPECT_EQ(program.State.WordApp, program.WordApp.get());
}

// The document server's program is missing: start-up says how to install it and the window still works.
TEST_F(IntroWindow, AMissingOfficeIsReportedWithHowToInstallItAndTheWindowStillWorks)
{
    // Replaces the recorder by the real connection, pointed at a program that does not exist. No
    // office has to be installed for this test.
    program.MakeWordApp = [this]() -> std::unique_ptr<TWordApplication> {
        TLibreOfficeSettings settings;
        settings.officeProgram = directory + "/no-office/soffice.bin";
        settings.profileParent = directory + "/office";
        return std::make_unique<TLibreOfficeWordApplication>(settings);
    };
    // Used twice, since the start button has to give the same advice as the start-up.
    const auto expectInstallHint = [](ModalAnswers& answers) {
        answers.expect("Ошибка")
            .check([](QWidget* box) {
                const QString text = testsupport::describeBox(box);
                EXPECT_TRUE(text.contains("LibreOffice")) << text.toStdString();
                EXPECT_TRUE(text.contains("sudo apt install libreoffice-writer")) << text.toStdString();
                // The path tells which program was looked for.
                EXPECT_TRUE(text.contains("no-office/soffice.bin")) << text.toStdString();
            })
            .click("OK");
    };
    {
        ModalAnswers answers;
        expectInstallHint(answers);
        start();
    }
    intro->show();
    // The help page needs no office, so it must open even now.
    mouseClick(intro->BitBtn3);
    EXPECT_EQ(shell.opened(), QStringList({program.State.tempDir() + "help.htm"}));
    {
        // No file is chosen while there is no server to open it.
        ModalAnswers answers;
        expectInstallHint(answers);
        mouseClick(intro->BitBtn1);
    }
    EXPECT_TRUE(intro->isVisible());
    // Closing has to work although no connection was ever made.
    intro->close();
    EXPECT_FALSE(intro->isVisible());
    EXPECT_EQ(program.WordApp, nullptr);
}

// A path of exactly `length` bytes below the test's directory.
QString pathOfLength(const QString& base, int length)
{
    // Lengths are counted in UTF-16 units, which equal bytes as long as the base is plain ASCII.
    // The base has to be at least two units shorter than the length asked for, so that the last
    // part gets a name.
    QString path = base;
    // Each pass adds 101. The loop ends with 2 to 102 left, so the last part always has a name of
    // 1 to 101 letters, and no part comes near the file system's limit for one name. From a base
    // of 40 to a length of 230, 190 are missing: one pass leaves 89, and the last part is a slash
    // and 88 letters.
    while (length - path.size() > 102)
        path += "/" + QString(100, 'a');
    path += "/" + QString(length - path.size() - 1, 'b');
    return path;
}

class PrivateDirectoryLength : public IntroWindow, public testing::WithParamInterface<int>
{
protected:
    // The variable belongs to the whole process, so later tests would otherwise run in the long
    // directory. This runs also when the test has failed.
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", savedRuntimeDirectory); }

    // Read when the fixture is constructed, before the test's body changes the variable.
    QByteArray savedRuntimeDirectory = qgetenv("XDG_RUNTIME_DIR");
};

// The program's directory's path, "/testirovanie/run-XXXXXX/" included, must leave room for the buffer's
// terminator.
TEST_P(PrivateDirectoryLength, LongerThanTheBufferIsAClearError)
{
    const int pathBytes = GetParam();
    // The part added by the program is 25 bytes long, so a whole path of 255 bytes needs a runtime
    // directory of 230, one of 256 needs 231, and one of 400 needs 375.
    const QString runtimeDirectory =
        pathOfLength(directory + "/long", pathBytes - int(strlen("/testirovanie/run-XXXXXX/")));
    // The directory really exists, so its length is the only reason left for refusing it.
    ASSERT_TRUE(QDir().mkpath(runtimeDirectory));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDirectory));
    // 255 bytes is the longest path accepted, and the terminator is not counted in it.
    if (pathBytes <= 255) {
        start();
        EXPECT_TRUE(program.State.tempDir().startsWith(runtimeDirectory + "/testirovanie/run-"));
        // Confirms that the directory built above gives exactly the length under test, the closing
        // slash included.
        EXPECT_EQ(program.State.tempDir().toUtf8().size(), pathBytes);
        EXPECT_EQ(program.State.PagePath, program.State.tempDir() + "test.htm");
        return;
    }
    try {
        start();
        // Reached only if nothing was thrown, so a path taken in silence counts as a failure.
        ADD_FAILURE() << "a " << pathBytes << "-byte path was taken";
    } catch (const std::runtime_error& failure) {
        EXPECT_TRUE(QString::fromUtf8(failure.what()).contains("длиннее 255 байт")) << failure.what();
        // The message has to name the directory, since the user can only act on a path that is
        // told.
        EXPECT_TRUE(QString::fromUtf8(failure.what()).contains(runtimeDirectory)) << failure.what();
    }
}

// The longest length that fits, the first that does not, and one far beyond.
INSTANTIATE_TEST_SUITE_P(Bytes, PrivateDirectoryLength, testing::Values(255, 256, 400));

// With the real office: a protected test refuses the no-password answer and a wrong password, each time
// asking again in the password dialog, and opens with its password.
TEST_F(IntroWindow, ARealProtectedTestOpensOnlyWithItsPassword)
{
    const QString path = directory + "/Защищённый.doc";
    // Two questions. The variants are written both ways, the mark in a paragraph of its own and
    // the mark before the text, and both have to be read.
    testsupport::makeWordDocument(path,
                                  QStringList{"TestBegin", "!!", "Сколько будет 2х2?", "**", "4", "** 5",
                                              "!!", "Столица Франции?", "** Париж", "** Лион", "TestEnd"},
                                  "тайна");
    // Set before `start`, which makes the connection.
    program.MakeWordApp = testsupport::makesRealOffice(directory + "/office");
    start();
    // Without the office the steps below would only run into their time limits.
    ASSERT_TRUE(program.WordApp->IsConnected());
    intro->show();
    {
        // The real office takes longer to open a document than the recorder, so the answers wait
        // up to 30 seconds.
        ModalAnswers answers(std::chrono::seconds(30));
        chooseFile(answers, path);
        // The dialog asks again, so the click on OK does not end it.
        declareNoPassword(answers).keepsOpen();
        answers.expect("Контроль доступа", PasswordNeededNotice)
            .type("тайно", "EditPass")
            .click("OK")
            .keepsOpen();
        // The second refusal follows a typed password, so the notice changes; Escape then ends the
        // load.
        answers.expect("Контроль доступа", WrongPasswordNotice).press(Qt::Key_Escape);
        mouseClick(intro->BitBtn1);
        EXPECT_TRUE(answers.waitUntilAnswered());
    }
    // Neither refusal may leave part of the test behind.
    EXPECT_TRUE(program.State.Test.Questions.empty());
    {
        ModalAnswers answers(std::chrono::seconds(30));
        chooseFile(answers, path);
        // A new load starts from the file dialog, and its first question comes without the earlier
        // notice having any effect on the answer.
        answers.expect("Контроль доступа").type("тайно", "EditPass").click("OK").keepsOpen();
        answers.expect("Контроль доступа", WrongPasswordNotice).type("тайна", "EditPass").click("OK");
        cancelSignIn(answers);
        mouseClick(intro->BitBtn1);
        EXPECT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_EQ(program.State.Test.Questions.size(), 2u);
    EXPECT_EQ(program.TestForm->windowTitle(), "Защищённый");
    // Asked of the real office: the document was closed after it was read.
    EXPECT_EQ(program.WordApp->DocumentsCount(), 0);
    intro->close();
    EXPECT_EQ(program.WordApp, nullptr);
}

// The box that shows while the office works on what the user waits for, if it is on screen.
QWidget* waitBox()
{
    // The list holds hidden windows as well, so both the name and the visibility are checked.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "WaitBox" && window->isVisible())
            return window;
    return nullptr;
}

// Through the document server's thread, as the program body loads: the window goes on while the office
// reads, with a busy cursor and, after a moment, "Подождите…" with the document's name; "Отмена" gives the
// load up, the office is abandoned once its grace has passed and started again, and the start button
// loads the next test at once.
TEST_F(IntroWindow, ALoadThroughTheDocumentServerShowsItsBoxAndIsGivenUpWithCancel)
{
    const QString path = directory + "/Долгий тест.doc";
    office->addDocument(path, goodTestWords);
    // With the worker set, the office is called on its thread and the window's event loop stays
    // free while a document is read.
    program.DocumentServer = std::make_unique<TDocumentServerWorker>(program.MakeWordApp);
    start();
    intro->show();
    // Set after `start`, so that connecting goes through and only the opening of a document hangs.
    office->blockOn("DocumentsOpenOld");
    {
        ModalAnswers answers;
        chooseFile(answers, path);
        declareNoPassword(answers);
        mouseClick(intro->BitBtn1);
        // All the dialogs are answered, yet the load is still running: the click does not wait for
        // the office.
        EXPECT_TRUE(answers.waitUntilAnswered());
    }
    // From here on the worker is known to be inside the blocked call, so the checks of the waiting
    // state do not depend on timing.
    ASSERT_TRUE(office->waitUntilBlocked());
    // Checked before its shape is read, since there is no cursor object when none is set.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    EXPECT_FALSE(intro->BitBtn1->isEnabled()) << "no second load while one runs";
    // A load that ends quickly should not flash a box, so the box comes only after a delay.
    EXPECT_EQ(waitBox(), nullptr) << "not at once";
    ASSERT_TRUE(testsupport::waitUntil([] { return waitBox() != nullptr; }, "the box \"Подождите…\""));
    QWidget* box = waitBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->findChild<QLabel*>("WaitText")->text(), "Подождите…");
    // The file's name alone, without its folder.
    EXPECT_EQ(box->findChild<QLabel*>("WaitDocument")->text(), "Долгий тест.doc");

    mouseClick(box->findChild<QAbstractButton*>("ButtonCancel"));
    // The window is free at once, although the office has not answered yet.
    EXPECT_EQ(waitBox(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(intro->BitBtn1->isEnabled());
    EXPECT_EQ(intro->focusWidget(), intro->BitBtn1)
        << "Enter starts a test again, and does not end the program";
    EXPECT_TRUE(intro->isVisible());
    // Once the grace has passed, the office is abandoned and started again.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return office->abandonedCalls() == 1 && office->callsNamed({"Connect"}).size() == 2u; },
        "the office abandoned and started again"));
    EXPECT_EQ(office->abandonedCalls(), 1);
    // Checked after the restart, when a late result of the abandoned call would have had its
    // chance to open the test window.
    EXPECT_FALSE(program.TestForm->isVisible()) << "the load given up leads nowhere";
    EXPECT_TRUE(program.State.Test.Questions.empty());
    EXPECT_EQ(office->callsNamed({"Connect"}).size(), 2u) << "the office started again";

    // Goes through the whole path again and shows that the restarted office is usable.
    chooseAndCancelSignIn(path);
    EXPECT_EQ(program.State.Test.Questions.size(), 1u);
}

// With the real office stopped in the middle of a load, as a hung one is: "Отмена" gives the load up, the
// office is ended and a new one loads the test; no office is left once the window closes.
TEST_F(IntroWindow, ALoadGivenUpWhileTheRealOfficeHangsEndsThatOfficeAndTheNextLoadWorks)
{
    const QString path = directory + "/Тест.doc";
    testsupport::makeWordDocument(
        path, QStringList{"TestBegin", "!!", "Сколько будет 2х2?", "**", "4", "** 5", "TestEnd"});
    // Borrowed pointers to connections that belong to the program, kept to ask for their process
    // numbers. They may be used only while the program still has its connections.
    std::vector<TLibreOfficeWordApplication*> offices;
    program.MakeWordApp = [&]() -> std::unique_ptr<TWordApplication> {
        TLibreOfficeSettings settings;
        settings.profileParent = directory + "/office";
        auto made = std::make_unique<TLibreOfficeWordApplication>(settings);
        offices.push_back(made.get());
        return made;
    };
    program.DocumentServer = std::make_unique<TDocumentServerWorker>(program.MakeWordApp);
    start();
    intro->show();
    // The office starts on the worker's thread after `start` has returned, so its process number
    // can be read only when nothing is pending.
    ASSERT_TRUE(testsupport::waitUntil([&] { return program.DocumentServer->Pending() == 0; },
                                       "the office started", std::chrono::minutes(1)));
    ASSERT_EQ(offices.size(), 1u);
    const int hung = offices.front()->OfficeProcessId();
    ASSERT_GT(hung, 0);
    // A stopped process still exists and keeps its connection open but answers nothing, which is
    // how a hung office looks from outside.
    ASSERT_EQ(::kill(hung, SIGSTOP), 0);
    {
        ModalAnswers answers;
        chooseFile(answers, path);
        declareNoPassword(answers);
        mouseClick(intro->BitBtn1);
        // Both dialogs run on the window's thread, so they can be answered while the office stands
        // still.
        EXPECT_TRUE(answers.waitUntilAnswered());
    }
    ASSERT_TRUE(testsupport::waitUntil([] { return waitBox() != nullptr; }, "the box \"Подождите…\""));
    mouseClick(waitBox()->findChild<QAbstractButton*>("ButtonCancel"));
    // The grace runs on this thread's timers.
    EXPECT_TRUE(testsupport::waitUntil([&] { return ::kill(-hung, 0) == -1 && errno == ESRCH; },
                                       "the hung office ended"));
    {
        // A longer limit, because this load may have to wait for a new office to start.
        ModalAnswers answers(std::chrono::seconds(60));
        chooseFile(answers, path);
        declareNoPassword(answers);
        cancelSignIn(answers);
        mouseClick(intro->BitBtn1);
        EXPECT_TRUE(answers.waitUntilAnswered());
    }
    EXPECT_EQ(program.State.Test.Questions.size(), 1u);
    // The first connection is asked again: the restart gave it a new process. The number is read
    // before the window closes, while the connection still exists.
    const int restarted = offices.front()->OfficeProcessId();
    EXPECT_GT(restarted, 0);
    EXPECT_NE(restarted, hung);
    intro->close();
    // The worker and then the windows are given up here and not at the end of the test, so that
    // the check below sees the office after its owners have gone.
    program.DocumentServer.reset();
    forms = TProgramForms();
    // The whole process group is checked, since the office may have started processes of its own.
    EXPECT_TRUE(testsupport::groupGone(restarted));
}

} // namespace

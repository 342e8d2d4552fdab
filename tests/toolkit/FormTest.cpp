// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QStringList>

#include "tests/support/ModalAnswer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"
#include "toolkit/Application.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Edit.h"
#include "toolkit/Form.h"
#include "toolkit/Memo.h"

// Readable sizes and points in failure messages.
void PrintTo(const QSize& size, std::ostream* os)
{
    *os << size.width() << "x" << size.height();
}

// Both overloads stay outside the unnamed namespace: GoogleTest finds PrintTo by
// argument-dependent lookup, which searches the namespace of the Qt types and would not see into
// an unnamed one.
void PrintTo(const QPoint& point, std::ostream* os)
{
    *os << "(" << point.x() << ", " << point.y() << ")";
}

namespace {

// A small dialog: OK and Cancel buttons of the standard kinds, its handlers recorded.
struct Dialog
{
    // The handlers capture this, so they read and write the members of this very object and a
    // Dialog has to stay where it was built.
    Dialog()
    {
        form.setWindowTitle("Dialog");
        form.SetClientSize(300, 120);
        ok->SetKind(TBitBtnKind::Ok);
        ok->setText("OK");
        ok->setGeometry(20, 80, 90, 25);
        cancel->SetKind(TBitBtnKind::Cancel);
        cancel->setText("Cancel");
        cancel->setGeometry(120, 80, 90, 25);
        form.OnShow = [this] { events << "show"; };
        // Reads mayClose at each query, so a test can refuse one attempt and allow the next by
        // changing the flag in between.
        form.OnCloseQuery = [this](bool& canClose) {
            events << "query";
            canClose = mayClose;
        };
        // Records the visibility at the moment of the call, which lets the tests prove that the
        // handler runs before the form is hidden.
        form.OnClose = [this] {
            events << (form.isVisible() ? "close while visible" : "close while hidden");
        };
    }

    // Must stay ahead of the buttons: members are initialised in the order of declaration, and
    // both buttons take the form's address as their parent.
    TForm form;
    TBitBtn* ok = new TBitBtn(&form, "BitBtn1");
    TBitBtn* cancel = new TBitBtn(&form, "BitBtn2");
    bool mayClose = true;
    QStringList events;
};

// Closes twice, first refused and then allowed. The refused attempt stops after the query, without
// reaching OnClose.
TEST(Form, CloseAsksTheQueryThenRunsTheHandlerThenHides)
{
    Dialog dialog;
    QPointer<TForm> alive(&dialog.form);
    dialog.form.show();
    dialog.mayClose = false;
    dialog.form.close();
    EXPECT_EQ(dialog.events, QStringList({"show", "query"}));
    EXPECT_TRUE(dialog.form.isVisible());

    dialog.mayClose = true;
    dialog.events.clear();
    dialog.form.close();
    EXPECT_EQ(dialog.events, QStringList({"query", "close while visible"}));
    EXPECT_FALSE(dialog.form.isVisible());
    // Delivers any deletion that closing may have posted. Without this a form doomed by
    // deleteLater would still look alive in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);

    // A closed form is only hidden, so it can be shown again and its OnShow runs once more.
    dialog.events.clear();
    dialog.form.show();
    EXPECT_EQ(dialog.events, QStringList({"show"}));
}

// ShowModal blocks until the dialog is left, so each case queues its answer beforehand and the
// answer is carried out while the modal loop runs.
TEST(Form, ModalResultComesFromTheButtonOrTheKey)
{
    const struct
    {
        const char* how;
        std::function<void(testsupport::ModalStep&)> answer;
        TModalResult result;
    } cases[] = {
        {"OK button", [](testsupport::ModalStep& s) { s.click("OK"); }, TModalResult::Ok},
        {"Cancel button", [](testsupport::ModalStep& s) { s.click("Cancel"); }, TModalResult::Cancel},
        {"Enter", [](testsupport::ModalStep& s) { s.press(Qt::Key_Return); }, TModalResult::Ok},
        {"Esc", [](testsupport::ModalStep& s) { s.press(Qt::Key_Escape); }, TModalResult::Cancel},
        {"close box", [](testsupport::ModalStep& s) { s.check([](QWidget* box) { box->close(); }); },
         TModalResult::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Dialog dialog;
        testsupport::ModalAnswers answers;
        // The step returned by expect is handed to the row's function, which adds the click, key
        // or close to it.
        c.answer(answers.expect("Dialog"));
        EXPECT_EQ(dialog.form.ShowModal(), c.result);
        EXPECT_FALSE(dialog.form.isVisible());
        // The route makes no difference to the handlers: Esc and the close box go through the
        // query just as the buttons do.
        EXPECT_EQ(dialog.events, QStringList({"show", "query", "close while visible"}));
    }
}

TEST(Form, EnterInAFocusedButtonClicksThatButton)
{
    Dialog dialog;
    testsupport::ModalAnswers answers;
    // The focus is moved inside the modal loop, once the dialog is up, and only then is Enter
    // pressed. A result of Ok would mean that the default button had won over the focused one.
    answers.expect("Dialog").check([&](QWidget*) { dialog.cancel->setFocus(); }).press(Qt::Key_Return);
    EXPECT_EQ(dialog.form.ShowModal(), TModalResult::Cancel);
}

TEST(Form, EnterAndEscInAnEditReachTheWindowsButtons)
{
    // Key_Return is the main Enter key and Key_Enter the one on the keypad; Qt reports them as
    // different keys, so both are tried.
    for (const auto& [key, result] :
         {std::pair{Qt::Key_Return, TModalResult::Ok}, std::pair{Qt::Key_Enter, TModalResult::Ok},
          std::pair{Qt::Key_Escape, TModalResult::Cancel}}) {
        SCOPED_TRACE(key);
        Dialog dialog;
        auto* edit = new TEdit(&dialog.form, "EditPass");
        edit->SetPasswordChar('#');
        testsupport::ModalAnswers answers;
        // The text goes in first, so the key arrives at an edit that holds the focus and has
        // content, and still has to reach the form's buttons.
        answers.expect("Dialog").type("secret", "EditPass").press(key);
        EXPECT_EQ(dialog.form.ShowModal(), result);
    }
}

TEST(Form, EnterInAnEditableMemoStaysThere)
{
    Dialog dialog;
    auto* memo = new TMemo(&dialog.form, "MemoAnswer");
    memo->setGeometry(10, 10, 200, 60);
    testsupport::ModalAnswers answers;
    answers.expect("Dialog")
        .check([&](QWidget*) {
            memo->setFocus();
            // Sent straight to the memo. The two checks after it run before the Cancel click, so
            // they show that this key neither closed the form nor left a result behind.
            testsupport::keyClick(memo, Qt::Key_Return);
            EXPECT_TRUE(dialog.form.isVisible());
            EXPECT_EQ(dialog.form.ModalResult(), TModalResult::None);
        })
        .click("Cancel");
    EXPECT_EQ(dialog.form.ShowModal(), TModalResult::Cancel);
    // The single line break is the Enter pressed above, which proves that the memo took the key
    // rather than it merely being lost.
    EXPECT_EQ(memo->toPlainText(), "\n");
}

// Three attempts in one modal run: OK refused, Esc refused, then OK allowed. That is why the
// events hold three queries but a single close.
TEST(Form, ARefusedCloseQueryKeepsTheModalWindowOpen)
{
    Dialog dialog;
    dialog.mayClose = false;
    testsupport::ModalAnswers answers;
    answers.expect("Dialog").click("OK").keepsOpen();
    answers.expect("Dialog").press(Qt::Key_Escape).keepsOpen();
    answers.expect("Dialog")
        .check([&](QWidget* box) {
            EXPECT_TRUE(box->isVisible());
            // A refusal also withdraws the result that asked for the close, so neither the earlier
            // Ok nor Cancel is left over for the next attempt.
            EXPECT_EQ(dialog.form.ModalResult(), TModalResult::None);
            // From here on the query agrees, so the click queued next is the one that ends
            // ShowModal.
            dialog.mayClose = true;
        })
        .click("OK");
    EXPECT_EQ(dialog.form.ShowModal(), TModalResult::Ok);
    EXPECT_EQ(dialog.events, QStringList({"show", "query", "query", "query", "close while visible"}));
}

// The form looks at the result after the click handler has returned. Setting it to None there
// cancels the close before the query is asked, so two clicks give only one query.
TEST(Form, AClickHandlerThatClearsTheResultKeepsTheWindowOpen)
{
    Dialog dialog;
    int clicks = 0;
    dialog.ok->OnClick = [&] {
        // The result is set before the handler runs.
        EXPECT_EQ(dialog.form.ModalResult(), TModalResult::Ok);
        // Only the first click clears the result; the second leaves Ok in place and the window
        // closes.
        if (++clicks == 1)
            dialog.form.SetModalResult(TModalResult::None);
    };
    testsupport::ModalAnswers answers;
    answers.expect("Dialog").click("OK").keepsOpen().expect("Dialog").click("OK");
    EXPECT_EQ(dialog.form.ShowModal(), TModalResult::Ok);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(dialog.events, QStringList({"show", "query", "close while visible"}));
}

TEST(Form, ButtonResultsDoNotCloseAModelessWindow)
{
    Dialog dialog;
    dialog.form.show();
    dialog.ok->click();
    // Lets anything the click may have posted run first, so that a delayed close would be caught
    // too.
    testsupport::handlePendingEvents();
    EXPECT_TRUE(dialog.form.isVisible());
    EXPECT_EQ(dialog.events, QStringList({"show"}));
}

TEST(Form, FixedBordersAndTitleBarButtons)
{
    TForm intro;
    intro.SetBorderStyle(TFormBorderStyle::Single);
    intro.SetBorderIcons(TBorderIcon::SystemMenu | TBorderIcon::Minimize);
    intro.SetClientSize(441, 221);
    // With a single border the minimum and maximum both equal the client size, which is what keeps
    // the user from resizing the window.
    EXPECT_EQ(intro.minimumSize(), QSize(441, 221));
    EXPECT_EQ(intro.maximumSize(), QSize(441, 221));
    const Qt::WindowFlags flags = intro.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The close button comes with SystemMenu; there is no separate icon for it in the set given
    // above.
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));

    TForm retry;
    retry.SetBorderStyle(TFormBorderStyle::Dialog);
    retry.SetBorderIcons(TBorderIcon::SystemMenu);
    retry.SetClientSize(664, 171);
    EXPECT_EQ(retry.windowType(), Qt::Dialog);
    EXPECT_FALSE(retry.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));

    // A sizeable form keeps its own minimum instead of being pinned to the client size: 600x400 is
    // smaller than the client size of 740x570 but above the minimum of 510x370, so the resize is
    // accepted as it is.
    TForm question;
    question.SetBorderStyle(TFormBorderStyle::Sizeable);
    question.setMinimumSize(510, 370);
    question.SetClientSize(740, 570);
    question.resize(600, 400);
    EXPECT_EQ(question.size(), QSize(600, 400));
}

TEST(Form, ScreenCenterCentresEachShowing)
{
    TForm form;
    form.SetClientSize(300, 200);
    form.SetPosition(TPosition::ScreenCenter);
    form.show();
    // The available geometry leaves out panels and task bars where the platform reports them, so
    // the centre may differ from that of the whole screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form.frameGeometry().center(), screen.center());
    form.hide();
    // Moved away while hidden, so the second check can pass only if showing the form centres it
    // again.
    form.move(0, 0);
    form.show();
    EXPECT_EQ(form.frameGeometry().center(), screen.center());
}

// The qualitative window of a program's second learner: hidden, given other content and another size,
// shown again.
TEST(Form, AWindowShownAgainLiesInsideTheScreen)
{
    TForm form;
    form.SetBorderStyle(TFormBorderStyle::Sizeable);
    form.SetPosition(TPosition::ScreenCenter);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The sizes shrink and grow between showings. If the form kept its corner when going from
    // 300x200 to 700x560, its centre would shift by 200 across and 180 down, far beyond the 32
    // pixels allowed below.
    for (const QSize size : {QSize(400, 300), QSize(700, 560), QSize(300, 200), QSize(700, 560)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        form.resize(size);
        ASSERT_TRUE(testsupport::showOnScreen(&form));
        EXPECT_TRUE(screen.contains(form.frameGeometry()))
            << form.frameGeometry().x() << "," << form.frameGeometry().y();
        // Under a window manager the title bar is known only once the window is framed.
        EXPECT_LE(std::abs(form.frameGeometry().center().x() - screen.center().x()), 32);
        EXPECT_LE(std::abs(form.frameGeometry().center().y() - screen.center().y()), 32);
        form.hide();
        // The hiding is worked through before the next size is set, so that each showing starts
        // from a window that is really off the screen.
        testsupport::handlePendingEvents();
    }
}

TEST(Form, AWindowLargerThanTheScreenKeepsItsTitleBarOnIt)
{
    TForm form;
    form.SetBorderStyle(TFormBorderStyle::Sizeable);
    form.SetPosition(TPosition::ScreenCenter);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Plain centring would put the corner of a window 200 pixels too large about 100 pixels left
    // of and above the available area, and the title bar out of reach. The form has to be held at
    // the top left corner instead.
    form.resize(screen.width() + 200, screen.height() + 200);
    ASSERT_TRUE(testsupport::showOnScreen(&form));
    EXPECT_EQ(form.frameGeometry().topLeft(), screen.topLeft());
}

// Hidden and shown again at once, as the test window is when the qualitative question cannot be shown: under
// a window manager still taking it off the screen, it lost its state at the second or third showing.
TEST(Form, AMaximizedWindowOpensMaximizedEachTime)
{
    TForm form;
    // The minimum is far smaller than a usual screen, so a window that lost its maximized state
    // would show up by its size as well.
    form.setMinimumSize(415, 530);
    form.setWindowState(Qt::WindowMaximized);
    for (int showing = 1; showing <= 3; ++showing) {
        SCOPED_TRACE(showing);
        ASSERT_TRUE(testsupport::showOnScreen(&form));
        // Read anew at each showing, since the available area can change while the windows come
        // and go.
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        // A window manager maximizes a window once it is on screen; told below.
        static_cast<void>(testsupport::waitUntil(
            [&] {
                // Both are needed: the state flag can be set before the window has been given its
                // new size.
                return form.windowState().testFlag(Qt::WindowMaximized) &&
                       form.frameGeometry().size() == screen;
            },
            "the window maximized"));
        EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(form.frameGeometry().size(), screen);
        // No events are handled between this and the next showing; that haste is the situation
        // under test.
        form.hide();
    }
}

// Enter held down to close a box must not press the next window's button with its repeats.
TEST(Form, EnterHeldDownClicksOnce)
{
    // With the focus on the button the key acts on it directly, while from the edit it has to
    // travel to the form's OK button. Repeats must be ignored on both routes.
    for (const char* focus : {"the button", "an edit"}) {
        SCOPED_TRACE(focus);
        Dialog dialog;
        auto* edit = new TEdit(&dialog.form, "Edit");
        int clicks = 0;
        dialog.ok->OnClick = [&] { ++clicks; };
        dialog.form.show();
        QWidget* focused = QString(focus) == "the button" ? static_cast<QWidget*>(dialog.ok) : edit;
        focused->setFocus();
        // One real press followed by two automatic repeats, with no release in between, as a held
        // key delivers them. A handler that ignored the repeat flag would count three clicks.
        for (const bool repeated : {false, true, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", repeated);
            QApplication::sendEvent(focused, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
        // The release is sent before counting, so a button that clicks on release rather than on
        // press is covered too.
        QApplication::sendEvent(focused, &release);
        EXPECT_EQ(clicks, 1);
    }
}

// The learner's keys of a window: they reach its handler from any control, before the control sees them,
// except the keys a text being typed takes.
TEST(Form, AShortcutRunsWhereverTheFocusIsButTypingKeepsItsKeys)
{
    TForm form;
    form.setObjectName("Window");
    form.SetClientSize(300, 200);
    auto* button = new TBitBtn(&form, "Button");
    button->setGeometry(10, 10, 90, 25);
    auto* page = new TMemo(&form, "Page");
    page->setGeometry(10, 40, 280, 60);
    // A read-only memo takes no typing, so 5 and Enter pressed in it belong to the shortcuts. The
    // editable memo below keeps the same keys for itself.
    page->setReadOnly(true);
    auto* answer = new TMemo(&form, "Answer");
    answer->setGeometry(10, 110, 280, 60);
    QStringList ran;
    bool buttonClicked = false;
    button->OnClick = [&] { buttonClicked = true; };
    // One handler may serve several keys; here both Enter keys lead to the same entry.
    form.AddShortcut({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}, [&] { ran << "Enter"; });
    form.AddShortcut({QKeySequence(Qt::Key_5)}, [&] { ran << "5"; });
    // Has to work even in the editable memo, where plain Enter is text.
    form.AddShortcut({QKeySequence(Qt::CTRL | Qt::Key_Return)}, [&] { ran << "Ctrl+Enter"; });
    form.show();

    const struct
    {
        QWidget* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString ran; // empty: the control took the key
    } cases[] = {
        {button, Qt::Key_Return, Qt::NoModifier, "Enter"},
        {page, Qt::Key_Return, Qt::NoModifier, "Enter"},
        {page, Qt::Key_Enter, Qt::KeypadModifier, "Enter"},
        {page, Qt::Key_5, Qt::NoModifier, "5"},
        {page, Qt::Key_5, Qt::KeypadModifier, "5"},
        {answer, Qt::Key_Return, Qt::NoModifier, {}},
        {answer, Qt::Key_5, Qt::NoModifier, {}},
        {answer, Qt::Key_Return, Qt::ControlModifier, "Ctrl+Enter"},
    };
    // The form and its controls are shared by the cases, so the record and the typed text are
    // emptied before each key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus->objectName().toStdString() + " " + std::to_string(c.key) + " " +
                     std::to_string(c.modifiers.toInt()));
        ran.clear();
        answer->clear();
        c.focus->setFocus();
        testsupport::pressKey(&form, c.key, c.modifiers);
        EXPECT_EQ(ran, c.ran.isEmpty() ? QStringList() : QStringList{c.ran});
        // Ties the two outcomes together: either a shortcut ran and the answer stayed empty, or
        // none ran and the key left text in the answer.
        EXPECT_EQ(answer->toPlainText().isEmpty(), !c.ran.isEmpty()) << "typed into the answer";
    }
    // Enter was pressed with the focus on the button in the first case, so a click here would mean
    // that the button had seen the key as well as the shortcut.
    EXPECT_FALSE(buttonClicked);

    // A key held down runs its handler once.
    ran.clear();
    page->setFocus();
    // Lets the change of focus settle before events are sent directly to the page.
    QCoreApplication::processEvents();
    for (const bool repeated : {false, true, true}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5", repeated);
        QApplication::sendEvent(page, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, "5");
    QApplication::sendEvent(page, &release);
    EXPECT_EQ(ran, QStringList{"5"});

    // Its failure is shown, as a control's handler's is.
    form.AddShortcut({QKeySequence(Qt::Key_7)}, [] { throw std::runtime_error("the office has gone"); });
    testsupport::ModalAnswers answers;
    answers.expect(TApplication::Instance()->Title(), "the office has gone").click("OK");
    // The answer is queued before the key is pressed, because the box may open and block while the
    // key is still being handled.
    testsupport::pressKey(&form, Qt::Key_7);
    EXPECT_TRUE(answers.waitUntilAnswered());
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ModalAnswer.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "tests/support/WaitUntil.h"
#include "tests/support/WindowTesting.h"

namespace testsupport {
namespace {

// Answers modal boxes from timers that keep running inside the boxes' own event loops. expect()
// queues steps; poll() pairs the active box with the next step and queues perform(), which checks
// the box, types, inspects and then clicks or presses. next_ parts the steps already taken from
// those still waiting, while lastBox_, performing_ and lastKeptOpen_ stop a box from being
// answered twice. Failures go to GoogleTest, and a box that cannot be answered is closed so that
// the loop behind it can return. The watchdog works apart from this, with its own timer.
constexpr std::chrono::milliseconds PollInterval(10);

QWidget* currentBox()
{
    QWidget* box = QApplication::activeModalWidget();
    return box && box->isVisible() ? box : nullptr;
}

QStringList textsOf(QWidget* box)
{
    QStringList texts;
    if (auto* message = qobject_cast<QMessageBox*>(box))
        texts << message->text();
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Parks a doubled ampersand as \x01 while the single ones, which mark the mnemonic, are removed:
// "Save && E&xit" becomes "Save & Exit".
QString plainCaption(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QChar('&'));
    caption.replace(QChar('\x01'), QChar('&'));
    return caption;
}

// The text a key event carries besides its key code; a key not listed here is sent with empty
// text.
QString keyText(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QString(QChar(0x1b));
    case Qt::Key_Space:
        return QStringLiteral(" ");
    default:
        return {};
    }
}

// False when no line edit or plain text edit is found, or when a line edit does not end up with
// exactly `text`: a length limit of 3 turns "12345" into "123", which the caller reports as a
// failure.
bool typeInto(QWidget* box, const QString& field, const QString& text)
{
    QWidget* target = nullptr;
    if (!field.isEmpty())
        target = box->findChild<QWidget*>(field);
    else if (qobject_cast<QLineEdit*>(box->focusWidget()))
        target = box->focusWidget();
    else
        for (QLineEdit* edit : box->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->isEnabled()) {
                target = edit;
                break;
            }
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->setFocus();
        // With everything selected, insert() replaces the old text. Unlike setText(), it also
        // respects the field's validator, as typing would.
        edit->selectAll();
        edit->insert(text);
        return edit->text() == text;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(target)) {
        memo->setPlainText(text);
        return true;
    }
    return false;
}

} // namespace

void forceClose(QWidget* box)
{
    if (!box)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(box))
        dialog->reject();
    // A dialog may override reject() and stay open; hiding it still ends its exec() loop.
    if (box->isVisible())
        box->hide();
}

QString describeBox(QWidget* box)
{
    if (!box)
        return QStringLiteral("(none)");
    QStringList buttons;
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
            buttons << plainCaption(button->text());
    return QStringLiteral("\"%1\" (%2) with texts [%3] and buttons [%4]")
        .arg(box->windowTitle(), QString::fromLatin1(box->metaObject()->className()),
             textsOf(box).join(QStringLiteral(" | ")), buttons.join(QStringLiteral(", ")));
}

ModalStep::ModalStep(ModalAnswers* owner, QString title, QString text)
    : owner_(owner), title_(std::move(title)), text_(std::move(text))
{
}

ModalStep& ModalStep::type(const QString& text, const QString& fieldName)
{
    // A flag of its own, because typing an empty text is a real step that clears the field.
    typing_ = true;
    typed_ = text;
    field_ = fieldName;
    return *this;
}

ModalStep& ModalStep::click(const QString& caption)
{
    button_ = caption;
    return *this;
}

ModalStep& ModalStep::press(Qt::Key key)
{
    key_ = key;
    return *this;
}

ModalStep& ModalStep::check(std::function<void(QWidget*)> inspect)
{
    checks_.push_back(std::move(inspect));
    return *this;
}

ModalStep& ModalStep::keepsOpen()
{
    keepsOpen_ = true;
    return *this;
}

ModalStep& ModalStep::expect(const QString& title, const QString& text)
{
    return owner_->expect(title, text);
}

ModalAnswers::ModalAnswers(std::chrono::milliseconds patience) : patience_(patience)
{
    connect(&poll_, &QTimer::timeout, this, &ModalAnswers::poll);
    poll_.start(PollInterval);
    startStep();
}

ModalAnswers::~ModalAnswers()
{
    for (size_t i = next_; i < steps_.size(); ++i)
        ADD_FAILURE() << "The expected box \"" << steps_[i].title_.toStdString() << "\" never came";
}

ModalStep& ModalAnswers::expect(const QString& title, const QString& text)
{
    // With no step outstanding the patience starts now; otherwise the clock already runs for an
    // earlier step and must not be reset.
    if (next_ == steps_.size())
        startStep();
    // push_back on a deque keeps references to its elements valid, so a test can go on chaining on
    // an earlier step, and perform() can hold its step while a check calls expect().
    steps_.push_back(ModalStep(this, title, text));
    return steps_.back();
}

void ModalAnswers::startStep()
{
    waitingFor_.start();
}

bool ModalAnswers::waitUntilAnswered()
{
    QElapsedTimer waited;
    waited.start();
    // next_ moves on before perform() has run, so the count alone does not show that the last box
    // was answered. A box that its step keeps open counts as settled although it is still visible.
    const auto settled = [&] {
        return next_ == steps_.size() && !performing_ &&
               (!lastBox_ || !lastBox_->isVisible() || lastKeptOpen_);
    };
    if (!waitUntil(settled, "the boxes answered", 2 * patience_)) {
        ADD_FAILURE() << "Boxes still expected or open after " << waited.elapsed() << " ms: " << next_
                      << " of " << steps_.size()
                      << " answered; open: " << describeBox(currentBox()).toStdString();
        return false;
    }
    return true;
}

void ModalAnswers::poll()
{
    QWidget* box = currentBox();
    // The box already answered is left alone until it closes. If its step keeps it open, it
    // becomes due for the next step, though not before perform() has finished with it.
    if (box && box == lastBox_ && (performing_ || !lastKeptOpen_)) {
        if (!performing_ && lastActed_.elapsed() > patience_.count()) {
            ADD_FAILURE() << "The box stayed open after its answer: " << describeBox(box).toStdString();
            lastBox_.clear();
            forceClose(box);
        }
        return;
    }
    if (next_ >= steps_.size()) {
        // A box equal to lastBox_ here was left open on purpose by the last step.
        if (!box || box == lastBox_)
            return;
        // An unexpected box is not closed at once: an expect() made within the patience still
        // claims it on the next tick.
        if (unexpected_ != box) {
            unexpected_ = box;
            unexpectedSince_.start();
        } else if (unexpectedSince_.elapsed() > patience_.count()) {
            ADD_FAILURE() << "A box nobody expected: " << describeBox(box).toStdString();
            unexpected_.clear();
            forceClose(box);
        }
        return;
    }
    if (!box) {
        if (waitingFor_.elapsed() > patience_.count()) {
            ADD_FAILURE() << "The expected box \"" << steps_[next_].title_.toStdString()
                          << "\" did not come within " << patience_.count() << " ms";
            // Drops the remaining steps, so that one missing box gives one failure and the
            // destructor adds none for the steps behind it.
            next_ = steps_.size();
        }
        return;
    }
    // As a learner answers, once the box has the focus. Under a window manager a box is shown before it
    // is activated, and what is typed into a box without the focus is not always kept: Qt's file dialog
    // puts the name of the file it found over a typed path.
    if (!box->isActiveWindow()) {
        if (awaitingFocus_ != box) {
            awaitingFocus_ = box;
            awaitingFocusSince_.start();
        }
        // How long a box may wait for the window manager to give it the focus before it is answered anyway.
        if (awaitingFocusSince_.elapsed() < WindowManagerPatienceMs)
            return;
    }
    const size_t index = next_++;
    answeredTitles_ << box->windowTitle();
    lastBox_ = box;
    lastKeptOpen_ = steps_[index].keepsOpen_;
    lastActed_.start();
    startStep();
    // Set before the call is queued: with a box that stays open, a tick arriving first would
    // otherwise spend the next step on it.
    performing_ = true;
    // Outside the timer's own call: an answer may open the next box, whose loop needs this timer again.
    QMetaObject::invokeMethod(
        this, [this, index, target = QPointer<QWidget>(box)] { perform(index, target); },
        Qt::QueuedConnection);
}

// Runs from the event loop, possibly after the box has gone, hence the QPointer. The ways out
// clear performing_, since poll() ignores this box for as long as it is set.
void ModalAnswers::perform(size_t index, QPointer<QWidget> box)
{
    const ModalStep& step = steps_[index];
    const auto giveUp = [&](const std::string& why) {
        ADD_FAILURE() << why << ": " << describeBox(box).toStdString();
        performing_ = false;
        lastBox_.clear();
        forceClose(box);
    };
    if (!box || !box->isVisible()) {
        performing_ = false;
        ADD_FAILURE() << "The box for \"" << step.title_.toStdString() << "\" closed before its answer";
        return;
    }
    if (box->windowTitle() != step.title_)
        return giveUp("Expected the box \"" + step.title_.toStdString() + "\", got another");
    if (!step.text_.isEmpty() && !textsOf(box).contains(step.text_))
        return giveUp("The box \"" + step.title_.toStdString() + "\" does not say \"" +
                      step.text_.toStdString() + "\"");
    if (step.typing_ && !typeInto(box, step.field_, step.typed_))
        return giveUp("No field to type \"" + step.typed_.toStdString() + "\" into");
    for (const auto& inspect : step.checks_) {
        inspect(box);
        // A check may close or even delete the box itself; the step then ends without its click or
        // key.
        if (!box || !box->isVisible()) {
            performing_ = false;
            return;
        }
    }
    QAbstractButton* button = nullptr;
    if (!step.button_.isEmpty()) {
        for (QAbstractButton* candidate : box->findChildren<QAbstractButton*>())
            if (candidate->isVisible() && plainCaption(candidate->text()) == step.button_)
                button = candidate;
        if (!button)
            return giveUp("No button \"" + step.button_.toStdString() + "\"");
        if (!button->isEnabled())
            return giveUp("The button \"" + step.button_.toStdString() + "\" is disabled");
    }
    // Must come before the click or key: either may open another modal box and not return until
    // that one closes, and poll() has to be free to answer it meanwhile. The clock restarts so
    // that time spent in the checks does not count against the closing of the box.
    performing_ = false;
    lastActed_.start();
    if (button) {
        button->click();
    } else if (step.key_ != Qt::Key_unknown) {
        QWidget* target = box->focusWidget() ? box->focusWidget() : box.data();
        QKeyEvent press(QEvent::KeyPress, step.key_, Qt::NoModifier, keyText(step.key_));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, step.key_, Qt::NoModifier, keyText(step.key_));
        // The press is delivered synchronously and may already have closed the box and destroyed
        // the target, so the release goes out only while the box is still shown.
        if (box && box->isVisible())
            QApplication::sendEvent(target, &release);
    }
}

ModalWatchdog::ModalWatchdog(std::chrono::milliseconds patience) : patience_(patience)
{
    connect(&poll_, &QTimer::timeout, this, [this] {
        QWidget* box = currentBox();
        // The clock restarts whenever the active box changes, so a box opened on top of another
        // gets the full patience, and so does the lower one when it becomes active again.
        if (box != box_) {
            box_ = box;
            since_.start();
        } else if (box && since_.elapsed() > patience_.count()) {
            ADD_FAILURE() << "A modal box stayed open unanswered for " << since_.elapsed()
                          << " ms: " << describeBox(box).toStdString();
            box_.clear();
            forceClose(box);
        }
    });
    poll_.start(std::chrono::milliseconds(200));
}

} // namespace testsupport

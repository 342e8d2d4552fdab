// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <deque>
#include <functional>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class QWidget;

namespace testsupport {

class ModalAnswers;

// One modal box a window test expects, and what the test does with it, in this order: the title and the
// text are checked, the field is typed into, the checks run, then the button is clicked or the key
// pressed. A box with the wrong title fails the test and is closed, so that nothing hangs.
class ModalStep
{
public:
    // Replaces the text of a field: the one named `fieldName`, else the box's focused line edit, else
    // its first one.
    ModalStep& type(const QString& text, const QString& fieldName = {});
    // A visible, enabled button of the box whose caption (mnemonic '&' aside) is `caption`.
    ModalStep& click(const QString& caption);
    // Presses and releases `key` in the box's focused control.
    ModalStep& press(Qt::Key key);
    // Runs assertions or actions of the test's own on the box, before the click or key.
    ModalStep& check(std::function<void(QWidget* box)> inspect);
    // The box stays open after this step (a close query refused, say): the next step answers it again.
    ModalStep& keepsOpen();
    // The next box, for answering several boxes in a row.
    ModalStep& expect(const QString& title, const QString& text = {});

private:
    friend class ModalAnswers;
    ModalStep(ModalAnswers* owner, QString title, QString text);

    ModalAnswers* owner_;
    QString title_;
    QString text_;
    QString typed_;
    QString field_;
    bool typing_ = false;
    QString button_;
    Qt::Key key_ = Qt::Key_unknown;
    std::vector<std::function<void(QWidget*)>> checks_;
    bool keepsOpen_ = false;
};

// Answers the modal boxes that the code under test opens, in the order they were expected, from a timer
// that runs inside their modal loops. `text` must equal a message box's text or one of a box's labels.
// A box that does not come within the patience, once it is the next one expected, fails the test; so
// does one still expected when the object goes, and one that nobody expected.
//
//     testsupport::ModalAnswers answers;
//     answers.expect("Подтверждение", "Прекратить тестирование?").click("Да");
//     form.close();
class ModalAnswers : public QObject
{
public:
    explicit ModalAnswers(std::chrono::milliseconds patience = std::chrono::seconds(5));
    ~ModalAnswers() override;

    ModalStep& expect(const QString& title, const QString& text = {});

    // Handles events until every expected box has been answered and has closed, or the patience has run
    // out (a failure); for boxes that open later, from a timer say. Returns whether all were answered.
    bool waitUntilAnswered();

    int answeredCount() const { return static_cast<int>(next_); }
    // The titles of the boxes answered so far.
    QStringList answeredTitles() const { return answeredTitles_; }

private:
    void poll();
    void perform(size_t index, QPointer<QWidget> box);
    void startStep();

    std::chrono::milliseconds patience_;
    std::deque<ModalStep> steps_;
    size_t next_ = 0;
    QTimer poll_;
    QElapsedTimer waitingFor_;
    QPointer<QWidget> lastBox_;
    bool lastKeptOpen_ = false;
    bool performing_ = false;
    QElapsedTimer lastActed_;
    QPointer<QWidget> unexpected_;
    QElapsedTimer unexpectedSince_;
    QPointer<QWidget> awaitingFocus_;
    QElapsedTimer awaitingFocusSince_;
    QStringList answeredTitles_;
};

// Closes a modal box that no test answers within `patience`, failing the running test, so that a
// forgotten box ends a test instead of hanging it. The window tests' main keeps one.
class ModalWatchdog : public QObject
{
public:
    explicit ModalWatchdog(std::chrono::milliseconds patience = std::chrono::seconds(20));

private:
    std::chrono::milliseconds patience_;
    QTimer poll_;
    QPointer<QWidget> box_;
    QElapsedTimer since_;
};

// Closes a modal box whatever it is: rejects a dialog, hides a modal form.
void forceClose(QWidget* box);
// The title of a box and its texts, for failure messages.
QString describeBox(QWidget* box);

} // namespace testsupport

#include "tests/support/WindowTesting.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

namespace testsupport {
namespace {

// How long the window manager may take to hand the keys to a window that was shown or activated, or
// back to the window a closed box came from. On the offscreen platform they come at once.
constexpr int ActivationPatienceMs = 2000;

} // namespace

void mouseClick(QWidget* control, QPoint at)
{
    const QPoint local = at == QPoint(-1, -1) ? control->rect().center() : at;
    const QPoint global = control->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(control, &release);
}

void keyClick(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (key == Qt::Key_Escape)
        text = QString(QChar(0x1b));
    else if (key == Qt::Key_Space || (key >= Qt::Key_0 && key <= Qt::Key_9))
        text = QString(QChar(key));
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(control, &release);
}

void typeText(QWidget* control, const QString& text)
{
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(control, &release);
    }
}

void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QCoreApplication::processEvents();
    // As a learner does, the key is pressed once the window has the focus.
    waitFor(
        [window] {
            const QWidget* focused = QApplication::focusWidget();
            return focused && focused->window() == window;
        },
        ActivationPatienceMs);
    QWidget* focused = QApplication::focusWidget();
    if (!focused) {
        ADD_FAILURE() << "No window has the focus for a key";
        return;
    }
    if (focused->window() != window) {
        ADD_FAILURE() << "The focus is on " << focused->objectName().toStdString() << " of "
                      << focused->window()->objectName().toStdString() << ", not in "
                      << window->objectName().toStdString();
        return;
    }
    keyClick(focused, key, modifiers);
}

QWidget* activeWindow()
{
    QCoreApplication::processEvents();
    // A window on screen, not one that has just hidden and keeps the keys until the window manager says
    // where they went.
    waitFor(
        [] {
            const QWidget* active = QApplication::activeWindow();
            return active && active->isVisible();
        },
        ActivationPatienceMs);
    return QApplication::activeWindow();
}

void processEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

} // namespace testsupport

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/WindowTesting.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "tests/support/WaitUntil.h"
#include "toolkit/Timer.h"

namespace testsupport {
namespace {

// Whether the window system has exposed a window since the watch began: a window shown again may still
// count as exposed from its last showing until the window system has told it otherwise.
class ExposureWatch : public QObject
{
public:
    explicit ExposureWatch(QWindow* window) : window_(window) { window->installEventFilter(this); }

    bool exposed() const { return exposed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed())
            exposed_ = true;
        return false;
    }

private:
    QPointer<QWindow> window_;
    bool exposed_ = false;
};

} // namespace

void mouseClick(QWidget* control, QPoint at)
{
    // The point (-1, -1) stands for "not given", so it cannot itself be clicked.
    const QPoint local = at == QPoint(-1, -1) ? control->rect().center() : at;
    const QPoint global = control->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    // The left button caused the release but is no longer held, hence NoButton as the state.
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
        // The text alone identifies the character; a surrogate pair goes out as two keys.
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
    // Told below, with where the focus is instead.
    static_cast<void>(waitUntil(
        [window] {
            const QWidget* focused = QApplication::focusWidget();
            return focused && focused->window() == window;
        },
        "the focus in the window", std::chrono::milliseconds(WindowManagerPatienceMs)));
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
    // The caller tells a window that is not the one it wanted.
    static_cast<void>(waitUntil(
        [] {
            const QWidget* active = QApplication::activeWindow();
            return active && active->isVisible();
        },
        "a window on screen with the keys", std::chrono::milliseconds(WindowManagerPatienceMs)));
    return QApplication::activeWindow();
}

bool showOnScreen(QWidget* window)
{
    // The native window is made before the showing, so that its first exposure is seen too.
    window->winId();
    const ExposureWatch watch(window->windowHandle());
    window->show();
    return static_cast<bool>(waitUntil([&watch] { return watch.exposed(); }, "the window on screen",
                                       std::chrono::milliseconds(WindowManagerPatienceMs)));
}

void processEventsFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

testing::AssertionResult letTick(TTimer& timer)
{
    const auto ticking = [&timer] { return timer.Enabled() && timer.Interval() > 0; };
    if (!ticking())
        return testing::AssertionSuccess();
    const QPointer<TTimer> watched(&timer);
    const QString name = timer.objectName();
    bool ticked = false;
    QEventLoop loop;
    // Left at the tick itself, so that the next one is not handled too.
    QObject::connect(&timer, &TTimer::Ticked, &loop, [&] {
        ticked = true;
        loop.quit();
    });
    // A timer switched off meanwhile, or gone with its window, ticks no more.
    const QDeadlineTimer deadline(WaitBound);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!watched || !ticking() || deadline.hasExpired())
            loop.quit();
    });
    look.start(std::chrono::milliseconds(10));
    loop.exec();
    if (ticked || !watched || !ticking())
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "waited " << WaitBound.count() << " ms for a tick of " << name.toStdString();
}

} // namespace testsupport

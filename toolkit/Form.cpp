// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Form.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "toolkit/Accessibility.h"
#include "toolkit/Application.h"
#include "toolkit/BitBtn.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Font.h"
#include "toolkit/ModalWindows.h"

namespace {

TBitBtn* findButton(QWidget* form, bool (TBitBtn::*role)() const)
{
    for (TBitBtn* button : form->findChildren<TBitBtn*>())
        if ((button->*role)() && button->isVisible() && button->isEnabled())
            return button;
    return nullptr;
}

} // namespace

TForm::TForm(QWidget* parent) : QWidget(parent)
{
    InstallAccessibleInterfaces();
    applyWindowFlags();
}

void TForm::SetClientSize(int width, int height)
{
    designedClientSize_ = QSize(width, height);
    applyDesignedSize();
}

void TForm::SetDesignedMinimumSize(int width, int height)
{
    designedMinimumSize_ = QSize(width, height);
    setMinimumSize(DesignedSize(font(), designedMinimumSize_));
}

void TForm::applyDesignedSize()
{
    if (designedMinimumSize_.isValid())
        setMinimumSize(DesignedSize(font(), designedMinimumSize_));
    if (!designedClientSize_.isValid())
        return;
    QSize wanted = DesignedSize(font(), designedClientSize_);
    if (QLayout* own = layout()) {
        own->activate();
        wanted = wanted.expandedTo(own->totalMinimumSize());
        if (own->hasHeightForWidth())
            wanted.setHeight(std::max(wanted.height(), own->totalMinimumHeightForWidth(wanted.width())));
    }
    if (borderStyle_ == TFormBorderStyle::Sizeable)
        resize(wanted.expandedTo(minimumSize()));
    else
        setFixedSize(wanted);
    // Hidden, the frames' own layouts would place their controls only once shown; whoever looks at the
    // window before that finds them where they will be.
    if (!isVisible())
        for (QLayout* inner : findChildren<QLayout*>())
            inner->activate();
    if (isVisible())
        fitToScreen();
}

void TForm::fitToScreen()
{
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where)
        return;
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize room = where->availableGeometry().size().shrunkBy(margins);
    if (minimumWidth() > room.width() || minimumHeight() > room.height())
        setMinimumSize(minimumSize().boundedTo(room));
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QSize fitted = size().boundedTo(room);
    if (fitted == size())
        return;
    // Narrower, wrapped text takes more lines.
    if (QLayout* own = layout(); own && own->hasHeightForWidth() && fitted.width() < width())
        fitted.setHeight(std::min(
            room.height(), std::max(fitted.height(), own->totalMinimumHeightForWidth(fitted.width()))));
    if (borderStyle_ == TFormBorderStyle::Sizeable)
        resize(fitted);
    else
        setFixedSize(fitted);
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    const bool wasFixed = borderStyle_ != TFormBorderStyle::Sizeable;
    borderStyle_ = style;
    if (wasFixed && style == TFormBorderStyle::Sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    applyFixedSize();
    applyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    borderIcons_ = icons;
    applyWindowFlags();
}

void TForm::applyFixedSize()
{
    if (borderStyle_ != TFormBorderStyle::Sizeable)
        setFixedSize(size());
}

void TForm::applyWindowFlags()
{
    const bool dialog = borderStyle_ == TFormBorderStyle::Dialog;
    Qt::WindowFlags flags =
        (dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_.testFlag(TBorderIcon::SystemMenu))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!dialog && borderIcons_.testFlag(TBorderIcon::Minimize))
        flags |= Qt::WindowMinimizeButtonHint;
    if (!dialog && borderIcons_.testFlag(TBorderIcon::Maximize))
        flags |= Qt::WindowMaximizeButtonHint;
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (wasVisible)
        show();
}

TModalResult TForm::ShowModal()
{
    if (inModalLoop_ || isVisible())
        throw std::logic_error("ShowModal needs a hidden window: " + objectName().toStdString());
    modalResult_ = TModalResult::None;
    inModalLoop_ = true;
    bool programEnded = false;
    QMetaObject::Connection ending;
    if (TApplication* application = TApplication::Instance())
        ending =
            connect(application, &TApplication::Terminating, this, [&programEnded] { programEnded = true; });
    setWindowModality(Qt::ApplicationModal);
    const TActiveWindowKeeper activeWindow;
    show();
    raise();
    activateWindow();
    // The result is looked at between events, as in the modal loop of a classic form: a click handler
    // that sets it, or clears it again, runs to its end first, nested boxes included.
    while (isVisible()) {
        if (programEnded) {
            if (modalResult_ == TModalResult::None)
                modalResult_ = TModalResult::Cancel;
            break;
        }
        if (modalResult_ != TModalResult::None) {
            if (allowClose())
                break;
            modalResult_ = TModalResult::None;
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    disconnect(ending);
    inModalLoop_ = false;
    hide();
    setWindowModality(Qt::NonModal);
    return modalResult_;
}

void TForm::AddShortcut(const QList<QKeySequence>& keys, std::function<void()> handler)
{
    auto* shortcut = new QShortcut(this);
    shortcut->setKeys(keys);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, [handler = std::move(handler)] { RunGuarded(handler); });
}

bool TForm::allowClose()
{
    bool canClose = true;
    const bool ran = RunGuarded([&] {
        if (OnCloseQuery)
            OnCloseQuery(canClose);
        if (canClose && OnClose)
            OnClose();
    });
    return ran && canClose;
}

void TForm::closeModeless()
{
    if (!allowClose())
        return;
    hide();
    TApplication* application = TApplication::Instance();
    if (application && application->MainForm() == this)
        application->Terminate();
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // Made before the window knew its contents, the size is worked out again from what they need now; a
    // sizeable window keeps from its first showing on the size the learner gives it.
    if (borderStyle_ != TFormBorderStyle::Sizeable || !std::exchange(shownBefore_, true))
        applyDesignedSize();
    fitToScreen();
    if (position_ == TPosition::ScreenCenter) {
        centreOnScreen();
        // A window manager frames the window only once it is mapped, and may place it by itself when it
        // is mapped again: once the frame is known, a window that does not lie on the screen whole is
        // centred again.
        QTimer::singleShot(0, this, [this] {
            QScreen* where = screen();
            if (isVisible() && where && !where->availableGeometry().contains(frameGeometry()))
                centreOnScreen();
        });
    }
    RunGuarded(OnShow);
}

void TForm::centreOnScreen()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where)
        return;
    // frameGeometry() of a window not yet mapped may be stale or lack the frame; the window's own size
    // is always right, and the margins are the frame's as far as it is known.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize outer = size().grownBy(margins);
    const QRect available = where->availableGeometry();
    const QPoint topLeft(
        std::max(available.left(), available.left() + (available.width() - outer.width()) / 2),
        std::max(available.top(), available.top() + (available.height() - outer.height()) / 2));
    move(topLeft);
}

void TForm::closeEvent(QCloseEvent* event)
{
    // Hiding is this window's own business: Qt must neither hide nor destroy it.
    event->ignore();
    if (inModalLoop_)
        modalResult_ = TModalResult::Cancel;
    else if (isVisible())
        closeModeless();
}

void TForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyDesignedSize();
        if (isVisible())
            fitToScreen();
        return;
    }
    if (event->type() != QEvent::WindowStateChange)
        return;
    // A state the program sets itself is the one it wants.
    if (!event->spontaneous()) {
        stateToGiveBack_ = {};
        return;
    }
    if (!isVisible())
        return;
    // A window shown again while the window manager is still taking it off the screen from its last
    // showing comes back without its maximized or full-screen state: the manager removes the state the
    // window has just set for the new showing. Nobody can have changed the state of a window that is not
    // on screen yet, so the state is given back once it is there.
    QWindow* native = windowHandle();
    const Qt::WindowStates kept = Qt::WindowMaximized | Qt::WindowFullScreen;
    const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if (native && !native->isExposed() && (before & kept & ~windowState())) {
        stateToGiveBack_ = before & kept;
        native->installEventFilter(this);
    }
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* native = windowHandle();
    if (watched == native && event->type() == QEvent::Expose && native->isExposed() && stateToGiveBack_) {
        native->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            const Qt::WindowStates state = std::exchange(stateToGiveBack_, {});
            if (state && isVisible() && !(windowState() & state))
                setWindowState(windowState() | state);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    TBitBtn* button = nullptr;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        button = findButton(this, &TBitBtn::isDefault);
    else if (plain && event->key() == Qt::Key_Escape)
        button = findButton(this, &TBitBtn::Cancel);
    if (!button) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A key held down presses once, as a focused button takes it.
    if (!event->isAutoRepeat())
        button->click();
}

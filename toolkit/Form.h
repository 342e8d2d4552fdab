// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QFlags>
#include <QKeySequence>
#include <QList>
#include <QWidget>

// How a modal window ended.
enum class TModalResult
{
    None,
    Ok,
    Cancel,
    Yes,
    No
};

enum class TFormBorderStyle
{
    Sizeable,
    Single, // fixed size, a normal title bar
    Dialog  // fixed size, a dialog's title bar
};

enum class TBorderIcon
{
    SystemMenu = 0x1, // with the close box
    Minimize = 0x2,
    Maximize = 0x4
};
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBorderIcons)

enum class TPosition
{
    Designed,
    ScreenCenter // centred on the screen each time it is shown
};

// The base of the program's windows. A window is created once, then shown and hidden, never destroyed
// while the program runs. Its setup is its constructor; it sets the handlers below.
//
// Closing (the close box, Alt+F4, close()) asks OnCloseQuery, then runs OnClose, then hides the window;
// the main form's closing ends the program. A window shown with ShowModal ends with a modal result: a
// button with a modal result sets it, the close box sets Cancel, and the window closes through the same
// query once the handler that set it has returned (clearing the result there keeps the window open).
//
// Enter clicks the window's default button (TBitBtn::setDefault) unless the focused control takes Enter
// itself; Esc clicks its cancel button (TBitBtn::SetCancel). A key held down clicks once.
//
// A screen reader reads it as a frame, or as a dialog with the dialog's border, named by its caption.
//
// A window larger than the screen it is shown on is made to fit it, its minimum size too; so is a
// maximized one, which a window manager could not otherwise maximize.
//
// The rest is Qt's own: the caption (setWindowTitle), the layout, opening maximized
// (setWindowState(Qt::WindowMaximized), kept for every showing); the font is the system's.
class TForm : public QWidget
{
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // The size of the area inside the frame as it was drawn for the design font: grown with the window's
    // font (DesignScale) and to what its layout needs, and never beyond the screen it is shown on.
    void SetClientSize(int width, int height);
    // The smallest size of a sizeable window as drawn for the design font, grown in the same way.
    void SetDesignedMinimumSize(int width, int height);
    void SetBorderStyle(TFormBorderStyle style);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderIcons(TBorderIcons icons);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetPosition(TPosition position) { position_ = position; }

    // Shows the window application-modal and handles events until it closes; returns its modal result
    // (Cancel when the program ends meanwhile). The window must be hidden.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }
    bool IsModal() const { return inModalLoop_; }

    // Keys of the whole window: `handler` runs wherever the focus is in the window while it is the active
    // one, before the focused control sees the key; a control that edits text keeps the keys it types
    // with. A key held down runs it once.
    void AddShortcut(const QList<QKeySequence>& keys, std::function<void()> handler);

    // Each time the window is shown.
    std::function<void()> OnShow;
    // Each attempt to close the window; leave canClose true to let it close.
    std::function<void(bool& canClose)> OnCloseQuery;
    // After the close query allowed it, before the window hides.
    std::function<void()> OnClose;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Centred from the window's size and the frame's margins, on the screen it is shown on, never beyond
    // that screen's edges.
    void centreOnScreen();
    // The close query and handler; returns whether the window may hide.
    bool allowClose();
    void closeModeless();
    void applyWindowFlags();
    void applyFixedSize();
    void applyDesignedSize();
    // Within the available area of the screen the window is shown on, less its frame.
    void fitToScreen();

    TFormBorderStyle borderStyle_ = TFormBorderStyle::Sizeable;
    TBorderIcons borderIcons_ = TBorderIcon::SystemMenu | TBorderIcon::Minimize | TBorderIcon::Maximize;
    TPosition position_ = TPosition::Designed;
    QSize designedClientSize_;
    QSize designedMinimumSize_;
    bool shownBefore_ = false;
    TModalResult modalResult_ = TModalResult::None;
    bool inModalLoop_ = false;
    // The state the window manager dropped before the window came on screen, given back once it is there.
    Qt::WindowStates stateToGiveBack_;
};

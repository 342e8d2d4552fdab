// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QColor>
#include <QPixmap>
#include <QPushButton>

#include "toolkit/Form.h"

// The standard kinds of a button with a glyph. Each sets the glyph, the modal result and the role:
//   Ok:     check mark, result Ok, the default button (Enter)
//   Cancel: cross, result Cancel, the cancel button (Esc)
//   Yes:    check mark, result Yes, the default button
//   Help:   question mark, no result
// Custom keeps what was set by hand. The caption is always the program's own.
enum class TBitBtnKind
{
    Custom,
    Ok,
    Cancel,
    Yes,
    Help
};

enum class TButtonLayout
{
    GlyphLeft,
    GlyphRight
};

// A push button with a glyph beside its caption, greyed when disabled. A click first hands the button's
// modal result to its window, then runs OnClick.
class TBitBtn : public QPushButton
{
    Q_OBJECT

public:
    explicit TBitBtn(QWidget* parent, const QString& name = {});

    void SetKind(TBitBtnKind kind);
    TBitBtnKind Kind() const { return kind_; }

    // Without a disabled image the greyed one is made from the glyph.
    void SetGlyph(const QPixmap& glyph, const QPixmap& disabledGlyph = {});
    QPixmap Glyph() const { return glyph_; }
    QPixmap DisabledGlyph() const { return disabledGlyph_; }
    void SetLayout(TButtonLayout layout);
    TButtonLayout Layout() const { return layout_; }

    void SetModalResult(TModalResult result) { modalResult_ = result; }
    TModalResult ModalResult() const { return modalResult_; }
    // The default button is QPushButton's (setDefault, isDefault).
    void SetCancel(bool cancel) { cancel_ = cancel; }
    bool Cancel() const { return cancel_; }

    // The caption's colour. At first the system's window-text colour, kept as an invalid colour: like a
    // classic system colour it never counts as black, whatever the theme paints it with.
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color);

    std::function<void()> OnClick;

    QSize sizeHint() const override;
    // As wide as the caption and glyph need, and not much higher: a classic button is lower than the style
    // would make it.
    QSize minimumSizeHint() const override;
    // The height drawn for the design font, grown with the window's font (DesignScale), and never less than
    // the caption needs.
    void SetDesignedHeight(int designPixels);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A focused button takes Enter itself, whatever the window's default button; held down, Enter presses
    // it once.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void clickedByUser();
    int captionWidth() const;

    TBitBtnKind kind_ = TBitBtnKind::Custom;
    QPixmap glyph_;
    QPixmap disabledGlyph_;
    TButtonLayout layout_ = TButtonLayout::GlyphLeft;
    TModalResult modalResult_ = TModalResult::None;
    bool cancel_ = false;
    QColor fontColor_;
};

// Black as the blinking captions tell it: red, green and blue all 0.
bool IsBlack(const QColor& color);

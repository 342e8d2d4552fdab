// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/BitBtn.h"

#include <algorithm>

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "toolkit/Contrast.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Font.h"
#include "toolkit/Glyphs.h"

namespace {

// Implements a push button that lets the style draw the bevel but places and paints the glyph and
// caption itself. SetKind and the setters fill the fields that the size methods and paintEvent
// read. The size methods and the painting share captionWidth and the same spacing rule, so a
// change to one must be made in the other. A click, by mouse or by Enter, ends in clickedByUser,
// which passes on the modal result and runs the handler.
constexpr int GlyphSpacing = 4;
constexpr int CaptionFlags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::TextIncludeTrailingSpaces;

} // namespace

bool IsBlack(const QColor& color)
{
    // The validity test comes first because an invalid QColor also reports 0 for red, green and
    // blue, and here it stands for the system's text colour. Alpha plays no part.
    return color.isValid() && color.red() == 0 && color.green() == 0 && color.blue() == 0;
}

TBitBtn::TBitBtn(QWidget* parent, const QString& name) : QPushButton(parent)
{
    setObjectName(name);
    // Outside a QDialog an auto-default button drops its default role for good when it loses the focus;
    // a focused button takes Enter in keyPressEvent instead.
    setAutoDefault(false);
    connect(this, &QAbstractButton::clicked, this, &TBitBtn::clickedByUser);
}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    kind_ = kind;
    switch (kind) {
    case TBitBtnKind::Custom:
        // Custom leaves the glyph, result and roles as they are; only kind_ changes.
        return;
    case TBitBtnKind::Ok:
        SetGlyph(OkGlyph());
        modalResult_ = TModalResult::Ok;
        setDefault(true);
        break;
    case TBitBtnKind::Cancel:
        SetGlyph(CancelGlyph());
        modalResult_ = TModalResult::Cancel;
        cancel_ = true;
        break;
    case TBitBtnKind::Yes:
        SetGlyph(OkGlyph());
        modalResult_ = TModalResult::Yes;
        setDefault(true);
        break;
    case TBitBtnKind::Help:
        SetGlyph(HelpGlyph());
        // With no result, clickedByUser leaves the form's result alone and a click just runs
        // OnClick.
        modalResult_ = TModalResult::None;
        break;
    }
}

void TBitBtn::SetGlyph(const QPixmap& glyph, const QPixmap& disabledGlyph)
{
    glyph_ = glyph;
    // The greyed image is made here, once for each glyph, so paintEvent only has to choose between
    // two finished pixmaps.
    disabledGlyph_ = disabledGlyph.isNull() ? GreyedGlyph(glyph) : disabledGlyph;
    // The size hints depend on the glyph, so the layout must ask for them again. SetLayout only
    // swaps the order and needs no more than a repaint.
    updateGeometry();
    update();
}

void TBitBtn::SetLayout(TButtonLayout layout)
{
    layout_ = layout;
    update();
}

void TBitBtn::SetFontColor(const QColor& color)
{
    fontColor_ = color;
    update();
}

void TBitBtn::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys count
    // as plain. Enter with Shift, Ctrl or Alt goes on to QPushButton.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Repeats are accepted too, though they press nothing; otherwise they would travel on to
        // the parent widgets.
        event->accept();
        // Enter held down presses once: its repeats, which come once the box it closed has gone, would
        // press the next step's button too.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn::clickedByUser()
{
    // A button whose window is not a TForm hands over no result, but its OnClick still runs.
    if (modalResult_ != TModalResult::None)
        if (auto* form = qobject_cast<TForm*>(window()))
            form->SetModalResult(modalResult_);
    RunGuarded(OnClick);
}

int TBitBtn::captionWidth() const
{
    // Measured with the flags paintEvent draws with, so a mnemonic's ampersand takes no width and
    // trailing spaces do: "&Open" is as wide as "Open".
    return text().isEmpty() ? 0 : fontMetrics().size(CaptionFlags, text()).width();
}

QSize TBitBtn::sizeHint() const
{
    const int textWidth = captionWidth();
    // The gap counts only when there are both glyph and caption. A 16-pixel glyph and a 40-pixel
    // caption need 16 + 4 + 40 = 60; without the glyph, 40. The style then adds its own margins.
    const int spacing = glyph_.isNull() || textWidth == 0 ? 0 : GlyphSpacing;
    const QSize content(glyph_.width() + spacing + textWidth,
                        std::max(glyph_.height(), fontMetrics().height()));
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this);
}

QSize TBitBtn::minimumSizeHint() const
{
    constexpr int CaptionRoom = 6;
    // The width is the full hint, so a layout that respects it does not cut the caption. The
    // height leaves out the style's margins: a 16-pixel glyph beside a 14-pixel font gives 16 + 6
    // = 22.
    return QSize(sizeHint().width(), std::max(glyph_.height(), fontMetrics().height()) + CaptionRoom);
}

void TBitBtn::SetDesignedHeight(int designPixels)
{
    // Worked out once, from the window's font and the glyph at the time of the call, so set both
    // first; a later change of either does not alter the fixed height.
    setFixedHeight(std::max(DesignedLength(window()->font(), designPixels), minimumSizeHint().height()));
}

void TBitBtn::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are taken out of the option so that the style draws none of its own beneath
    // the content painted below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // The content shifts by the style's own offsets, so it moves together with the pressed face.
    if (isDown() || isChecked())
        content.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                          style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    const QPixmap& glyph = isEnabled() ? glyph_ : disabledGlyph_;
    const int textWidth = captionWidth();
    const int spacing = glyph.isNull() || textWidth == 0 ? 0 : GlyphSpacing;
    const int total = glyph.width() + spacing + textWidth;
    // Centres glyph, gap and caption as one block. With the content at 10, 100 wide, and a total
    // of 60, x starts at 30; a 16-pixel glyph on the left then puts the caption at 30 + 16 + 4 =
    // 50.
    int x = content.left() + (content.width() - total) / 2;
    // Both lambdas move x past what they drew, so the order in which they are called below is what
    // sets the layout.
    const auto drawGlyph = [&] {
        painter.drawPixmap(x, content.top() + (content.height() - glyph.height()) / 2, glyph);
        x += glyph.width() + spacing;
    };
    const auto drawCaption = [&] {
        // A caption colour of a light theme (the blinking black) that a dark button face would swallow is
        // drawn lighter, as far as it takes to read.
        const QColor face = palette().color(QPalette::Button);
        // An invalid fontColor_ means the palette's own button text, which needs no adjusting. A
        // disabled button ignores fontColor_ altogether.
        const QColor enabledColor =
            fontColor_.isValid() ? ReadableOn(fontColor_, face) : palette().color(QPalette::ButtonText);
        painter.setPen(isEnabled() ? enabledColor
                                   : palette().color(QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(QRect(x, content.top(), textWidth, content.height()),
                         Qt::AlignVCenter | CaptionFlags, text());
        x += textWidth + spacing;
    };
    if (layout_ == TButtonLayout::GlyphLeft) {
        drawGlyph();
        drawCaption();
    } else {
        drawCaption();
        drawGlyph();
    }

    // Painted last so that the focus frame lies over the content.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Label.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "toolkit/Contrast.h"
#include "toolkit/ErrorGuard.h"

// Shows a caption whose requested colour is kept apart from the colour drawn. Colour and
// background setters, as well as palette and parent changes, lead to applyFontColor(), which works
// out a readable text colour for the current background and stores it in the palette. Mouse clicks
// and, on a link, keys both end in OnClick, run through RunGuarded.
TLabel::TLabel(QWidget* parent, const QString& name) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
}

void TLabel::SetCaption(const QString& caption)
{
    QString text = caption;
    // Pairs go first: replacing lone carriage returns before them would turn "\r\n" into "\n\n",
    // two breaks instead of one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    setText(text);
}

void TLabel::SetFontColor(const QColor& color)
{
    fontColor_ = color;
    applyFontColor();
}

QColor TLabel::FontColor() const
{
    return fontColor_.isValid() ? fontColor_ : palette().color(QPalette::WindowText);
}

void TLabel::SetColor(const QColor& color)
{
    QPalette colours = palette();
    if (color.isValid())
        colours.setColor(QPalette::Window, color);
    setBackgroundRole(QPalette::Window);
    setPalette(colours);
    setAutoFillBackground(color.isValid());
    // Comes last because it reads the fill and the background role set above.
    applyFontColor();
}

void TLabel::SetColorRole(QPalette::ColorRole role)
{
    setBackgroundRole(role);
    setAutoFillBackground(true);
    applyFontColor();
}

void TLabel::applyFontColor()
{
    // setPalette() below raises PaletteChange, and changeEvent() calls back here; the flag stops
    // that recursion. With no colour asked for, the text keeps following the theme.
    if (!fontColor_.isValid() || applyingColor_)
        return;
    const QPalette around = parentWidget() ? parentWidget()->palette() : QGuiApplication::palette();
    const QColor background =
        autoFillBackground() ? palette().color(backgroundRole()) : around.color(QPalette::Window);
    QPalette colours = palette();
    // Starts from the requested colour, not the one drawn last, so repeated theme changes do not
    // add up.
    colours.setColor(QPalette::WindowText, ReadableOn(fontColor_, background));
    applyingColor_ = true;
    setPalette(colours);
    applyingColor_ = false;
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The theme changed, or the window this label went into has other colours.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyFontColor();
}

void TLabel::SetLinkLook()
{
    SetFontColor(QColor(0, 0, 255));
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    isLink_ = true;
    setFocusPolicy(Qt::StrongFocus);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A press dragged off the label and released outside does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        RunGuarded(OnClick);
}

void TLabel::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (isLink_ && plain && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // Accepted for repeats too, so that a held Enter does not travel up to a TForm and reach
        // its default button.
        event->accept();
        // Held down, the key opens the link once.
        if (!event->isAutoRepeat())
            RunGuarded(OnClick);
        return;
    }
    QLabel::keyPressEvent(event);
}

void TLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (!isLink_ || !hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contentsRect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

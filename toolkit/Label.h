// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QColor>
#include <QLabel>

// A text label. Its caption is plain text; a carriage return, alone or before a line feed, breaks a line.
// A click runs OnClick.
class TLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent, const QString& name = {});

    void SetCaption(const QString& caption);
    QString Caption() const { return text(); }

    // The caption's colour. Drawn on a background where it would not read well (a dark theme's window), it
    // is drawn lighter or darker, as far as it takes (ReadableOn); FontColor stays the colour asked for.
    void SetFontColor(const QColor& color);
    QColor FontColor() const;
    // A filled background of that colour (the classic Color property); an invalid colour makes it clear.
    void SetColor(const QColor& color);
    // A filled background of a colour of the palette, which follows the theme.
    void SetColorRole(QPalette::ColorRole role);
    // The look and the keys of a link: blue, underlined, the hand cursor; it takes the focus by Tab and a
    // click, shows it with a focus frame, and Enter or Space runs OnClick as a click does. A screen reader
    // reads it as a link.
    void SetLinkLook();
    bool IsLink() const { return isLink_; }

    std::function<void()> OnClick;

protected:
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyFontColor();

    bool isLink_ = false;
    QColor fontColor_;
    bool applyingColor_ = false;
};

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

    void SetFontColor(const QColor& color);
    QColor FontColor() const;
    // A filled background of that colour (the classic Color property); an invalid colour makes it clear.
    void SetColor(const QColor& color);
    // The look of a link: blue, underlined, the hand cursor.
    void SetLinkLook();

    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A pie gauge without a border: a white disc, filled clockwise from twelve o'clock in the fore colour as
// far as Progress lies between MinValue and MaxValue, with the percentage in its middle
// unless ShowText is off. Progress stays within MinValue .. MaxValue. A screen reader reads it as a progress
// bar with its value and the percentage; its name is the window's (setAccessibleName).
class TGauge : public QWidget
{
    Q_OBJECT

public:
    explicit TGauge(QWidget* parent, const QString& name = {});

    int MinValue() const { return minValue_; }
    // Not below MinValue.
    void SetMaxValue(int value);
    int MaxValue() const { return maxValue_; }
    void SetProgress(int value);
    int Progress() const { return progress_; }
    // The whole percentage done, 0 when MaxValue equals MinValue.
    int PercentDone() const;

    void SetForeColor(const QColor& color);
    void SetShowText(bool show);
    bool ShowText() const { return showText_; }

    // A disc drawn 100 pixels across for the design font, larger with a larger font; in a layout that
    // leaves less room, as small as its "100%" allows. The disc is the largest circle centred in the
    // widget.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    QColor foreColor_ = QColor(0, 0, 0);
    bool showText_ = true;
};

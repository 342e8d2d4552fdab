// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Gauge.h"

#include <algorithm>

#include <QAccessible>
#include <QPainter>

TGauge::TGauge(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
}

void TGauge::SetMaxValue(int value)
{
    maxValue_ = std::max(value, minValue_);
    progress_ = std::clamp(progress_, minValue_, maxValue_);
    update();
}

void TGauge::SetProgress(int value)
{
    progress_ = std::clamp(value, minValue_, maxValue_);
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, progress_);
        QAccessible::updateAccessibility(&changed);
    }
}

int TGauge::PercentDone() const
{
    if (maxValue_ == minValue_)
        return 0;
    return static_cast<int>(static_cast<long long>(progress_ - minValue_) * 100 / (maxValue_ - minValue_));
}

void TGauge::SetForeColor(const QColor& color)
{
    foreColor_ = color;
    update();
}

void TGauge::SetShowText(bool show)
{
    showText_ = show;
    update();
}

void TGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(foreColor_);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(disc);
    if (progress_ > minValue_) {
        const double done = maxValue_ == minValue_ ? 0.0
                                                   : static_cast<double>(progress_ - minValue_) /
                                                         static_cast<double>(maxValue_ - minValue_);
        painter.setBrush(foreColor_);
        // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
        painter.drawPie(disc, 90 * 16, -static_cast<int>(done * 360 * 16));
    }
    if (showText_) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(PercentDone()) + "%");
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Gauge.h"

#include <algorithm>

#include <QAccessible>
#include <QPainter>

#include "toolkit/Contrast.h"
#include "toolkit/Font.h"

TGauge::TGauge(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize TGauge::sizeHint() const
{
    const int side = DesignedLength(font(), 100);
    return QSize(side, side);
}

QSize TGauge::minimumSizeHint() const
{
    const int side = fontMetrics().horizontalAdvance(QStringLiteral("100%")) + fontMetrics().height();
    return QSize(side, side);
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
    // Multiplying first keeps the fraction that integer division would lose, and the result is
    // cut, not rounded: 2 of 3 gives 66.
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
    const int side = std::min(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    const QRectF disc = QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5);
    // The part still to do is always a white disc.
    const QColor backColor(255, 255, 255);
    painter.setPen(foreColor_);
    painter.setBrush(backColor);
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
        // The text lies over the part to do and, once the work has begun, the part done: it takes the
        // window's text colour where that reads on both, else the one of black and white that reads best.
        const QColor wanted = palette().color(QPalette::WindowText);
        const auto worst = [&](const QColor& text) {
            const double onBack = ContrastRatio(text, backColor);
            return progress_ > minValue_ ? std::min(onBack, ContrastRatio(text, foreColor_)) : onBack;
        };
        QColor text = wanted;
        if (worst(wanted) < ReadableContrast)
            for (const QColor& other : {QColor(0, 0, 0), QColor(255, 255, 255)})
                if (worst(other) > worst(text))
                    text = other;
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(PercentDone()) + "%");
    }
}

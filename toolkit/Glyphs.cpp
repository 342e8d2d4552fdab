// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Glyphs.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>

namespace {

// Paints the button pictures at run time. Each one starts from a cleared square image, is drawn
// with coordinates fixed for that size and becomes a pixmap once its painter has ended. The greyed
// variant recolours the pixels of a given glyph and stacks two of the resulting shapes.
constexpr int GlyphSize = 16;

QImage emptyGlyph()
{
    QImage image(GlyphSize, GlyphSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialized pixels, which would show around the drawing.
    image.fill(Qt::transparent);
    return image;
}

QImage silhouette(const QImage& shape, const QColor& color)
{
    QImage result = shape;
    QPainter painter(&result);
    // SourceIn scales the fill by the alpha already there: transparent pixels stay transparent and
    // a half-covered edge pixel gets half-opaque colour, so smooth edges survive.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

} // namespace

QPixmap OkGlyph()
{
    QImage image = emptyGlyph();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.0, 12.0), QPointF(13.5, 3.5)}));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap CancelGlyph()
{
    QImage image = emptyGlyph();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap HelpGlyph()
{
    QImage image = emptyGlyph();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    // Set in pixels, so the mark fits the image whatever the screen's DPI.
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 160));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("?"));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap NextArrowGlyph()
{
    QImage image = emptyGlyph();
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    painter.drawRect(1, 6, 8, 4);
    painter.setBrush(QColor(0, 0, 255));
    // Drawn after the shaft, the head covers its last column, x = 8.
    painter.drawPolygon(QPolygon({QPoint(8, 1), QPoint(15, 8), QPoint(8, 15)}));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap GreyedGlyph(const QPixmap& glyph)
{
    if (glyph.isNull())
        return glyph;
    const QImage shape = glyph.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(shape.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The shadow goes first, one pixel right and down, so the grey shape leaves only its rim
    // visible; what passes the image's edge is cut off.
    painter.drawImage(1, 1, silhouette(shape, QColor(255, 255, 255)));
    painter.drawImage(0, 0, silhouette(shape, QColor(128, 128, 128)));
    painter.end();
    return QPixmap::fromImage(result);
}

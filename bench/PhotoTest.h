// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tests whose size is in photographs: pictures of noise, which no format compresses.

#include <random>

#include <QBuffer>
#include <QImage>
#include <QString>

#include "tests/support/DocumentFactory.h"

namespace benchsupport {

// A photograph-sized picture of noise, about 2 MB as PNG, anchored as a character.
inline QString photo(std::mt19937& noise)
{
    constexpr int Width = 800;
    constexpr int Height = 600;
    QImage image(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < Width; ++x)
            line[x] = 0xff000000u | (noise() & 0xffffffu);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "<draw:frame text:anchor-type=\"as-char\" svg:width=\"8cm\" svg:height=\"6cm\" draw:z-index=\"0\">"
           "<draw:image><office:binary-data>" +
           QString::fromLatin1(png.toBase64()) + "</office:binary-data></draw:image></draw:frame>";
}

// A test of 20 questions with `photos` photographs among their texts, about 1.4 MB each in a Word 2007
// document.
inline QString testWithPhotos(int photos)
{
    std::mt19937 noise(7);
    constexpr int Questions = 20;
    QString body = testsupport::odfParagraph("TestBegin");
    for (int q = 1; q <= Questions; ++q) {
        QString pictures;
        for (int p = (q - 1) * photos / Questions; p < q * photos / Questions; ++p)
            pictures += photo(noise);
        body += testsupport::odfParagraph("!!") +
                testsupport::odfParagraph(
                    testsupport::odfText(QString::fromUtf8("Что на снимке %1?").arg(q)) + pictures);
        for (int v = 1; v <= 4; ++v)
            body += testsupport::odfParagraph("**") +
                    testsupport::odfParagraph(testsupport::odfText(QString::fromUtf8("Вариант %1").arg(v)));
    }
    return body + testsupport::odfParagraph("TestEnd");
}

} // namespace benchsupport

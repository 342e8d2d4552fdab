// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Font.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QStringList>

namespace {

// Turns classic font families and pixel sizes into installed fonts, and scales sizes to the font
// in use. MakeFont and FontLike share the substitution table; DesignedLength and DesignedSize rest
// on DesignScale, which compares line spacings.
struct Substitute
{
    const char* family;
    QStringList installed;
    QFont::StyleHint hint;
};

void substituteFamily(QFont& font, const QString& family)
{
    // Each list is in order of preference, as Qt takes the first family that is installed; the
    // hint guides its choice when none is.
    static const Substitute substitutes[] = {
        {"MS Sans Serif", {"Liberation Sans", "Arimo", "DejaVu Sans"}, QFont::SansSerif},
        {"Times New Roman", {"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif"}, QFont::Serif},
    };
    // A family outside the table keeps its own name; a match, whatever its case, replaces it.
    font.setFamilies({family});
    for (const Substitute& substitute : substitutes)
        if (family.compare(QLatin1String(substitute.family), Qt::CaseInsensitive) == 0) {
            font.setFamilies(substitute.installed);
            font.setStyleHint(substitute.hint);
        }
}

} // namespace

QFont MakeFont(const QString& family, int pixelHeight, bool bold)
{
    QFont font;
    substituteFamily(font, family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QFont DesignFont()
{
    return MakeFont(QStringLiteral("MS Sans Serif"), DesignFontPixels);
}

QFont FontLike(const QFont& base, int designPixels, bool bold, const QString& family)
{
    QFont font = base;
    if (!family.isEmpty())
        substituteFamily(font, family);
    // A caption drawn at 22 pixels has the ratio 22 / 11 = 2, so a 10-point base gives 20 points.
    const double ratio = static_cast<double>(designPixels) / DesignFontPixels;
    // pointSizeF is -1 for a font sized in pixels, so such a font is scaled in pixels, rounded,
    // and kept at 1 or more because Qt refuses a pixel size of 0.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * ratio);
    else
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * ratio))));
    font.setBold(bold);
    return font;
}

double DesignScale(const QFont& font)
{
    // Measured once, at the first call, which therefore needs the application object to exist
    // already.
    static const double designSpacing =
        QFontMetricsF(MakeFont(QStringLiteral("MS Sans Serif"), DesignLinePixels)).lineSpacing();
    return std::max(1.0, QFontMetricsF(font).lineSpacing() / designSpacing);
}

int DesignedLength(const QFont& font, int designPixels)
{
    // Rounded up so that the text never gets less room than the scale asks for: 75 pixels at a
    // scale of 1.25 are 93.75, which becomes 94.
    return static_cast<int>(std::ceil(designPixels * DesignScale(font)));
}

QSize DesignedSize(const QFont& font, QSize designed)
{
    return QSize(DesignedLength(font, designed.width()), DesignedLength(font, designed.height()));
}

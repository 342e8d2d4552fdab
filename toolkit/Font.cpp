// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Font.h"

#include <QStringList>

namespace {

struct Substitute
{
    const char* family;
    QStringList installed;
    QFont::StyleHint hint;
};

} // namespace

QFont MakeFont(const QString& family, int pixelHeight, bool bold)
{
    static const Substitute substitutes[] = {
        {"MS Sans Serif", {"Liberation Sans", "Arimo", "DejaVu Sans"}, QFont::SansSerif},
        {"Times New Roman", {"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif"}, QFont::Serif},
    };
    QFont font;
    font.setFamilies({family});
    for (const Substitute& substitute : substitutes)
        if (family.compare(QLatin1String(substitute.family), Qt::CaseInsensitive) == 0) {
            font.setFamilies(substitute.installed);
            font.setStyleHint(substitute.hint);
        }
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/MarkerLookAlike.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Cyrillic letters that are drawn as Latin ones, in lower case.
QChar latinLookAlike(QChar letter)
{
    static const QString cyrillic = QString::fromUtf8("аевкмнорстухіј");
    static const QString latin = QStringLiteral("aebkmhopctyxij");
    const qsizetype at = cyrillic.indexOf(letter);
    return at < 0 ? letter : latin.at(at);
}

// What a key of the Russian layout types with the English layout on, in lower case.
QChar latinKeyOf(QChar letter)
{
    static const QString russian = QString::fromUtf8("йцукенгшщзфывапролдячсмить");
    static const QString english = QStringLiteral("qwertyuiopasdfghjklzxcvbnm");
    const qsizetype at = russian.indexOf(letter);
    return at < 0 ? letter : english.at(at);
}

// The letters of `text` in lower case, every other character left out, each letter passed through `map`.
QString lettersOf(const QString& text, QChar (*map)(QChar))
{
    QString letters;
    for (const QChar character : text)
        if (character.isLetter())
            letters += map(character.toLower());
    return letters;
}

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of neighbours.
int editDistance(const QString& a, const QString& b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    std::vector<std::vector<int>> d(static_cast<size_t>(n + 1), std::vector<int>(static_cast<size_t>(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = static_cast<int>(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

} // namespace

bool LooksLikeMarker(const QString& paragraphText, const QString& marker)
{
    if (paragraphText.contains(marker))
        return false;
    const QString wanted = marker.toLower();
    // Only the paragraph's start can be the marker, so a long paragraph costs no more than a short one.
    const QString start = paragraphText.left(4 * marker.size());
    const QString readings[] = {lettersOf(start, latinLookAlike), lettersOf(start, latinKeyOf)};
    const bool wholeParagraph = start.size() == paragraphText.size();
    for (const QString& letters : readings) {
        if (letters.startsWith(wanted))
            return true;
        if (wholeParagraph && std::abs(letters.size() - wanted.size()) <= 1 &&
            editDistance(letters, wanted) <= 1)
            return true;
    }
    return false;
}

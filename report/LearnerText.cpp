// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/LearnerText.h"

#include <algorithm>

bool IsBidirectionalControl(QChar unit)
{
    const char16_t code = unit.unicode();
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

QString WithoutControlCharacters(const QString& text, TLineBreaks lineBreaks)
{
    // Most texts hold none: the class table passes every field of twenty thousand runs through here. The
    // control characters (Other_Control) are those below U+0020 and from U+007F to U+009F.
    const bool clean = std::none_of(text.begin(), text.end(), [&](QChar unit) {
        const char16_t code = unit.unicode();
        if (code < 0x20)
            return !(lineBreaks == TLineBreaks::Kept && (code == u'\r' || code == u'\n'));
        return (code >= 0x7F && code <= 0x9F) || IsBidirectionalControl(unit);
    });
    if (clean)
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar unit : text) {
        const bool lineBreak = unit == u'\r' || unit == u'\n';
        if (lineBreak && lineBreaks == TLineBreaks::Kept)
            result += unit; // NOLINT(bugprone-branch-clone): a line break kept comes before the controls
        else if (unit.category() == QChar::Other_Control)
            // Tab, line feed, vertical tab, form feed, carriage return, next line: blanks of a kind.
            result += unit.isSpace() ? QString(u' ') : QString();
        else if (!IsBidirectionalControl(unit))
            result += unit;
    }
    return result;
}

QString ShownShortText(const QString& text, qsizetype mostCharacters)
{
    QString shown = WithoutControlCharacters(text).trimmed();
    if (shown.size() <= mostCharacters)
        return shown;
    qsizetype end = mostCharacters;
    // Never half of a character beyond the first 65 536.
    if (shown.at(end - 1).isHighSurrogate())
        --end;
    return shown.first(end) + QString::fromUtf8("…");
}

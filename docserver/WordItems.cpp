// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/WordItems.h"

namespace {

enum class CharacterKind
{
    Mark, // an item of its own
    Blank,
    Word,  // letters, digits and the marks that combine with them
    Other, // visible characters that are not letters or digits
    Joiner // invisible format characters (soft hyphen, zero-width joiners): stay with the run they are in
};

CharacterKind kindOf(QChar character)
{
    const char16_t code = character.unicode();
    if (code == wordchars::ParagraphMark || code == wordchars::LineBreak || code == wordchars::ObjectMark ||
        code == u'\n')
        return CharacterKind::Mark;
    if (IsWordBlank(character))
        return CharacterKind::Blank;
    if (character.isLetterOrNumber() || character.isMark() || character.isSurrogate())
        return CharacterKind::Word;
    if (character.category() == QChar::Other_Format)
        return CharacterKind::Joiner;
    return CharacterKind::Other;
}

} // namespace

bool IsWordBlank(QChar character)
{
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

std::vector<TWordSpan> SplitWordItems(const QString& characters)
{
    std::vector<TWordSpan> items;
    const int32_t length = static_cast<int32_t>(characters.size());
    int32_t position = 0;
    while (position < length) {
        const int32_t start = position;
        CharacterKind run = kindOf(characters[position]);
        if (run == CharacterKind::Joiner)
            run = CharacterKind::Other;
        ++position;
        if (run != CharacterKind::Mark) {
            if (run != CharacterKind::Blank) {
                while (position < length) {
                    const CharacterKind next = kindOf(characters[position]);
                    if (next != run && next != CharacterKind::Joiner)
                        break;
                    ++position;
                }
            }
            while (position < length && kindOf(characters[position]) == CharacterKind::Blank)
                ++position;
        }
        items.push_back({start, position});
    }
    return items;
}

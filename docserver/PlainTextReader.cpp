// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/PlainTextReader.h"

#include <algorithm>

#include "docserver/UnoTextReader.h"
#include "docserver/WordItems.h"

namespace {

// The office keeps a placeholder in the text for what stands in it (a field, a form field's marks, an
// index entry); an export that still holds one has written it out as it is.
bool isPlaceholder(QChar character)
{
    const char16_t code = character.unicode();
    return (code < 0x20 && code != u'\t' && code != u'\n' && code != u'\r') ||
           (code >= 0xFFF9 && code <= 0xFFFC);
}

std::vector<int32_t> objectMarks(const TTextMap& map)
{
    std::vector<int32_t> marks;
    for (int32_t position = 0; position < map.length(); ++position)
        if (map.characters()[position] == QChar(wordchars::ObjectMark))
            marks.push_back(position);
    return marks;
}

// Where ReadPlainTextMap puts the marks of objects at `offsets`: each mark shifts the ones after it.
std::vector<int32_t> marksAt(const std::vector<int32_t>& offsets)
{
    std::vector<int32_t> marks;
    for (size_t index = 0; index < offsets.size(); ++index)
        marks.push_back(offsets[index] + static_cast<int32_t>(index));
    return marks;
}

} // namespace

std::optional<TTextMap> ReadPlainTextMap(const QByteArray& exported,
                                         const std::vector<int32_t>& objectOffsets)
{
    QString text = QString::fromUtf8(exported);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QString paragraphEnd = QStringLiteral("\r\n");
    TTextMap map;
    qsizetype start = 0;
    int32_t exportedBefore = 0; // the export's characters before this paragraph, each end one
    auto object = objectOffsets.cbegin();
    while (start < text.size()) {
        const qsizetype end = text.indexOf(paragraphEnd, start);
        if (end < 0)
            return std::nullopt; // the last paragraph is ended as well
        QString paragraph = text.mid(start, end - start);
        if (paragraph.contains(u'\r') || std::any_of(paragraph.cbegin(), paragraph.cend(), isPlaceholder))
            return std::nullopt;
        paragraph.replace(u'\n', QChar(wordchars::LineBreak));
        const auto length = static_cast<int32_t>(paragraph.size());
        // Put back from the paragraph's own characters on, so that each mark shifts the ones after it.
        QString withObjects;
        int32_t taken = 0;
        for (; object != objectOffsets.cend() && *object <= exportedBefore + length; ++object) {
            const int32_t at = *object - exportedBefore;
            if (at < taken)
                return std::nullopt;
            withObjects += paragraph.mid(taken, at - taken) + QChar(wordchars::ObjectMark);
            taken = at;
        }
        withObjects += paragraph.mid(taken);
        map.beginParagraph();
        map.addText(withObjects);
        map.endParagraph();
        exportedBefore += length + 1;
        start = end + paragraphEnd.size();
    }
    if (object != objectOffsets.cend())
        return std::nullopt;
    map.finish();
    return map;
}

std::optional<TTextMap> ReadBodyFromPlainText(const css::uno::Reference<css::text::XTextDocument>& document,
                                              const TTextExport& exportText, TBodyObjectRoutines* routines)
{
    if (!PlainTextCanStandForBody(document))
        return std::nullopt;
    const css::uno::Reference<css::text::XText> body = document->getText();
    const auto readExport = [&](const std::vector<int32_t>& objectOffsets) {
        return ReadPlainTextMap(exportText("Text (encoded)", "UTF8,CRLF,,", "text-map.txt"), objectOffsets);
    };
    if (routines && DrawPageShapeCount(document) > 0) {
        try {
            const std::optional<std::vector<int32_t>> offsets = routines->placedObjects(document);
            if (!offsets)
                return std::nullopt;
            std::optional<TTextMap> plain = readExport(*offsets);
            // The routine found each object with the cursor where its mark is; the steps to the end are left.
            if (!plain || objectMarks(*plain) != marksAt(*offsets) || !BodyStepsMatch(body, *plain))
                return std::nullopt;
            return plain;
        } catch (const TBodyObjectRoutines::Unavailable& failure) {
            qWarning("The objects in a document's text are placed call by call: %s",
                     qUtf8Printable(failure.reason));
        }
    }
    const auto objects = PlainTextBodyObjects(document);
    if (!objects)
        return std::nullopt;
    std::optional<TTextMap> plain = readExport(PlainTextOffsets(body, *objects));
    if (!plain || !BodyStepsMatch(body, *plain, *objects))
        return std::nullopt;
    return plain;
}

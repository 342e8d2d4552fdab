// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/OfficeHtml.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include <QHash>
#include <QRegularExpression>

namespace {

constexpr auto Insensitive = QRegularExpression::CaseInsensitiveOption;

// The value of the attribute `name` of the start tag `tag`, quoted or not.
std::optional<QString> attribute(const QString& tag, const QString& name)
{
    const QRegularExpression pattern("\\s" + QRegularExpression::escape(name) +
                                         "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))",
                                     Insensitive);
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch())
        return std::nullopt;
    for (int group = 1; group <= 3; ++group)
        if (match.capturedStart(group) >= 0)
            return match.captured(group);
    return QString();
}

QString withoutAttribute(QString tag, const QString& name)
{
    return tag.remove(QRegularExpression("\\s" + QRegularExpression::escape(name) +
                                             "\\s*=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s>\"']+)",
                                         Insensitive));
}

QString withAttribute(const QString& tag, const QString& name, const QString& value)
{
    QString result = withoutAttribute(tag, name);
    const qsizetype end = result.endsWith("/>") ? result.size() - 2 : result.size() - 1;
    return result.insert(end, " " + name + "=\"" + value + "\"");
}

// The value of the property `name` in a style attribute's declarations.
QString styleProperty(const QString& style, const QString& name)
{
    const QRegularExpression pattern("(?:^|;)\\s*" + QRegularExpression::escape(name) + "\\s*:\\s*([^;]*)",
                                     Insensitive);
    return pattern.match(style).captured(1).trimmed();
}

// A CSS length as the office writes them ("2.08in", "5.29cm", "160px"), in pixels at 96 per inch.
std::optional<int> pixels(const QString& length)
{
    static const QRegularExpression pattern("^([0-9]*\\.?[0-9]+)\\s*(in|cm|mm|pt|px)?$", Insensitive);
    const QRegularExpressionMatch match = pattern.match(length.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    static const QHash<QString, double> perUnit{{"in", 96.0},        {"cm", 96.0 / 2.54}, {"mm", 9.6 / 2.54},
                                                {"pt", 96.0 / 72.0}, {"px", 1.0},         {"", 1.0}};
    return static_cast<int>(
        std::lround(match.captured(1).toDouble() * perUnit.value(match.captured(2).toLower())));
}

// Where the element whose start tag ends at `from` ends: the start of its end tag, counting elements of the
// same name nested in it; the end of the text when it is not closed.
qsizetype endTagStart(const QString& html, qsizetype from, const QString& name)
{
    const QRegularExpression tags("<(/?)" + name + "\\b[^>]*>", Insensitive);
    int depth = 1;
    for (auto matches = tags.globalMatch(html, from); matches.hasNext();) {
        const QRegularExpressionMatch tag = matches.next();
        if (tag.captured(0).endsWith("/>"))
            continue;
        depth += tag.captured(1).isEmpty() ? 1 : -1;
        if (depth == 0)
            return tag.capturedStart();
    }
    return html.size();
}

// Each picture's start tag replaced by what `rewrite` makes of it.
QString rewritePictures(const QString& html, const std::function<QString(QString tag)>& rewrite)
{
    static const QRegularExpression pictures("<img\\b[^>]*>", Insensitive);
    QString result;
    qsizetype done = 0;
    for (auto matches = pictures.globalMatch(html); matches.hasNext();) {
        const QRegularExpressionMatch picture = matches.next();
        result += html.mid(done, picture.capturedStart() - done) + rewrite(picture.captured());
        done = picture.capturedEnd();
    }
    return result + html.mid(done);
}

// A picture in a frame: per cent of the frame's width become pixels; the height follows from the
// picture's own proportions, as "auto" asks.
QString sizePictures(const QString& html, int frameWidth)
{
    return rewritePictures(html, [frameWidth](QString tag) {
        const QString width = attribute(tag, "width").value_or(QString()).trimmed();
        if (width.endsWith('%')) {
            const double share = width.chopped(1).toDouble() / 100.0;
            tag = withAttribute(tag, "width", QString::number(std::lround(frameWidth * share)));
            const QString height = attribute(tag, "height").value_or(QString()).trimmed();
            if (height.compare("auto", Qt::CaseInsensitive) == 0 || height.endsWith('%'))
                tag = withoutAttribute(tag, "height");
        }
        return tag;
    });
}

// Floating frames become one-cell tables of their width: a block that the view lays out in the flow,
// with what follows it below it.
QString inlineFrames(const QString& html)
{
    static const QRegularExpression starts("<(span|div)\\b[^>]*>", Insensitive);
    QString result;
    qsizetype done = 0;
    for (QRegularExpressionMatch start = starts.match(html); start.hasMatch();
         start = starts.match(html, done)) {
        const QString tag = start.captured();
        const QString style = attribute(tag, "style").value_or(QString());
        const bool floating = !styleProperty(style, "float").isEmpty() ||
                              styleProperty(style, "position").compare("absolute", Qt::CaseInsensitive) == 0;
        const std::optional<int> width = pixels(styleProperty(style, "width"));
        if (!floating || !width) {
            result += html.mid(done, start.capturedEnd() - done);
            done = start.capturedEnd();
            continue;
        }
        const QString name = start.captured(1);
        const qsizetype contentEnd = endTagStart(html, start.capturedEnd(), name);
        const QString content = html.mid(start.capturedEnd(), contentEnd - start.capturedEnd());
        result += html.mid(done, start.capturedStart() - done);
        result += QString("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"%1\"><tr><td>")
                      .arg(*width);
        result += sizePictures(inlineFrames(content), *width) + "</td></tr></table>";
        const qsizetype endTagEnd = html.indexOf('>', contentEnd);
        done = endTagEnd < 0 ? html.size() : endTagEnd + 1;
    }
    return result + html.mid(done);
}

QString romanNumber(int number)
{
    static const std::pair<int, const char*> digits[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString result;
    for (const auto& [value, digit] : digits)
        for (; number >= value; number -= value)
            result += QLatin1String(digit);
    return result;
}

QString letterNumber(int number)
{
    QString result;
    for (; number > 0; number = (number - 1) / 26)
        result.prepend(QChar('a' + (number - 1) % 26));
    return result;
}

// The label of item `number` of an ordered list of the HTML type `type`, as a browser writes it.
QString listLabel(int number, const QString& type)
{
    QString label;
    if (type.compare("i", Qt::CaseInsensitive) == 0 && number > 0)
        label = romanNumber(number);
    else if (type.compare("a", Qt::CaseInsensitive) == 0 && number > 0)
        label = letterNumber(number);
    else
        label = QString::number(number);
    if (type == "I" || type == "A")
        label = label.toUpper();
    return label + ".";
}

// The view numbers every ordered list from 1: one that starts elsewhere becomes an indented block whose
// items carry their numbers as text. Lists nested in it keep their own numbering.
QString writeOutListNumbers(const QString& html)
{
    static const QRegularExpression tags("<(/?)(ol|ul|li)\\b[^>]*>", Insensitive);
    static const QRegularExpression paragraphStart("\\s*<p\\b[^>]*>", Insensitive);
    struct List
    {
        bool writtenOut = false;
        int next = 1;
        QString type;
    };
    std::vector<List> lists;
    QString result;
    qsizetype done = 0;
    for (auto matches = tags.globalMatch(html); matches.hasNext();) {
        const QRegularExpressionMatch tag = matches.next();
        const bool closing = !tag.captured(1).isEmpty();
        const QString name = tag.captured(2).toLower();
        QString replacement = tag.captured();
        qsizetype end = tag.capturedEnd();
        if (name != "li" && !closing) {
            List list;
            bool numeric = false;
            const int start = attribute(tag.captured(), "start").value_or("1").trimmed().toInt(&numeric);
            list.writtenOut = name == "ol" && numeric && start != 1;
            list.next = numeric ? start : 1;
            list.type = attribute(tag.captured(), "type").value_or("1").trimmed();
            if (list.writtenOut)
                replacement = "<div style=\"margin-left: 40px\">";
            lists.push_back(list);
        } else if (name != "li") {
            if (!lists.empty()) {
                if (lists.back().writtenOut)
                    replacement = "</div>";
                lists.pop_back();
            }
        } else if (!lists.empty() && lists.back().writtenOut) {
            List& list = lists.back();
            if (closing) {
                replacement.clear();
            } else {
                bool numeric = false;
                const int value = attribute(tag.captured(), "value").value_or(QString()).toInt(&numeric);
                if (numeric)
                    list.next = value;
                const QString label = listLabel(list.next++, list.type) + " ";
                const QRegularExpressionMatch paragraph =
                    paragraphStart.match(html, end, QRegularExpression::NormalMatch,
                                         QRegularExpression::AnchorAtOffsetMatchOption);
                if (paragraph.hasMatch()) {
                    replacement = paragraph.captured() + label;
                    end = paragraph.capturedEnd();
                } else {
                    replacement = "<p>" + label;
                }
            }
        }
        result += html.mid(done, tag.capturedStart() - done) + replacement;
        done = end;
        // The paragraph taken in with an item's label is not looked at again.
        while (matches.hasNext() && matches.peekNext().capturedStart() < done)
            matches.next();
    }
    return result + html.mid(done);
}

// The office centres a formula on its line as "absmiddle", which the view does not know: it would stand the
// picture on the baseline, its upper part over the line above.
QString centrePicturesOnTheirLines(const QString& html)
{
    return rewritePictures(html, [](const QString& tag) {
        const QString align = attribute(tag, "align").value_or(QString()).trimmed();
        return align.compare("absmiddle", Qt::CaseInsensitive) == 0 ? withAttribute(tag, "align", "middle")
                                                                    : tag;
    });
}

// In a right-to-left paragraph the office's "left" is the paragraph's start, which is on the right.
QString alignRightToLeft(const QString& html)
{
    static const QRegularExpression starts("<[a-z][a-z0-9]*\\b[^>]*\\sdir\\s*=\\s*\"?rtl\"?[^>]*>",
                                           Insensitive);
    QString result;
    qsizetype done = 0;
    for (auto matches = starts.globalMatch(html); matches.hasNext();) {
        const QRegularExpressionMatch start = matches.next();
        QString tag = start.captured();
        const QString align = attribute(tag, "align").value_or(QString()).trimmed().toLower();
        if (align == "left" || align == "right")
            tag = withAttribute(tag, "align", align == "left" ? "right" : "left");
        result += html.mid(done, start.capturedStart() - done) + tag;
        done = start.capturedEnd();
    }
    return result + html.mid(done);
}

// The characters of the font Symbol by their codes (0x20 .. 0xFE), as Unicode; a code without one maps to
// nothing.
const QHash<int, char32_t>& symbolFont()
{
    static const QHash<int, char32_t> table = [] {
        QHash<int, char32_t> codes;
        const char32_t low[] = U" !∀#∃%&∋()∗+,−./0123456789:;<=>?≅ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ[∴]⊥_‾"
                               U"αβχδεφγηιϕκλμνοπθρστυϖωξψζ{|}∼";
        static_assert(std::size(low) == 0x7E - 0x20 + 2);
        for (int code = 0x20; code <= 0x7E; ++code)
            codes.insert(code, low[code - 0x20]);
        const char32_t high[] = U"€ϒ′≤⁄∞ƒ♣♦♥♠↔←↑→↓°±″≥×∝∂•÷≠≡≈…⏐⎯↵ℵℑℜ℘⊗⊕∅∩∪⊃⊇⊄⊂⊆∈∉∠∇®©™∏√⋅¬∧∨⇔⇐⇑⇒⇓"
                                U"◊〈®©™∑⎛⎜⎝⎡⎢⎣⎧⎨⎩⎪\uFFFF〉∫⌠⎮⌡⎞⎟⎠⎤⎥⎦⎫⎬⎭";
        static_assert(std::size(high) == 0xFE - 0xA0 + 2);
        for (int code = 0xA0; code <= 0xFE; ++code)
            if (high[code - 0xA0] != 0xFFFF)
                codes.insert(code, high[code - 0xA0]);
        return codes;
    }();
    return table;
}

// The characters of the font Wingdings that tests and worksheets use: marks, boxes, bullets, arrows, faces.
const QHash<int, char32_t>& wingdingsFont()
{
    static const QHash<int, char32_t> table{
        {0x22, U'✂'}, {0x28, U'☎'}, {0x2A, U'✉'}, {0x41, U'✌'}, {0x46, U'☞'}, {0x4A, U'☺'}, {0x4B, U'😐'},
        {0x4C, U'☹'}, {0x6C, U'●'}, {0x6E, U'■'}, {0x6F, U'□'}, {0x71, U'❑'}, {0x75, U'◆'}, {0x76, U'❖'},
        {0x9F, U'•'}, {0xA7, U'▪'}, {0xA8, U'◻'}, {0xAB, U'★'}, {0xD8, U'➢'}, {0xE8, U'➔'}, {0xEF, U'⇦'},
        {0xF0, U'⇨'}, {0xF1, U'⇧'}, {0xF2, U'⇩'}, {0xFB, U'✗'}, {0xFC, U'✓'}, {0xFD, U'☒'}, {0xFE, U'☑'}};
    return table;
}

// The text of an element in a symbol font, its characters as Unicode: the word processor's inserted
// symbols stand in the private use area (U+F020 .. U+F0FF), other text in the font by its plain codes.
QString unicodeSymbols(const QString& html, const QHash<int, char32_t>& font)
{
    QString result;
    bool inTag = false;
    for (const QChar character : html) {
        if (character == '<' || character == '>') {
            inTag = character == '<';
            result += character;
            continue;
        }
        const int code = character.unicode() >= 0xF020 && character.unicode() <= 0xF0FF
                             ? character.unicode() - 0xF000
                             : character.unicode();
        const auto mapped = font.find(code);
        if (inTag || code > 0xFF || mapped == font.end())
            result += character;
        else
            result += QString::fromUcs4(&mapped.value(), 1);
    }
    return result;
}

QString mapSymbolFonts(const QString& html)
{
    static const QRegularExpression starts("<font\\b[^>]*>", Insensitive);
    QString result;
    qsizetype done = 0;
    for (QRegularExpressionMatch start = starts.match(html); start.hasMatch();
         start = starts.match(html, done)) {
        const QString tag = start.captured();
        const QString face = attribute(tag, "face").value_or(QString()).section(',', 0, 0).trimmed();
        const QHash<int, char32_t>* font = face.compare("Symbol", Qt::CaseInsensitive) == 0 ? &symbolFont()
                                           : face.compare("Wingdings", Qt::CaseInsensitive) == 0
                                               ? &wingdingsFont()
                                               : nullptr;
        if (!font) {
            result += html.mid(done, start.capturedEnd() - done);
            done = start.capturedEnd();
            continue;
        }
        const qsizetype contentEnd = endTagStart(html, start.capturedEnd(), "font");
        result += html.mid(done, start.capturedStart() - done) + withoutAttribute(tag, "face") +
                  unicodeSymbols(html.mid(start.capturedEnd(), contentEnd - start.capturedEnd()), *font);
        done = contentEnd;
    }
    return result + html.mid(done);
}

} // namespace

QString NormalizeOfficeHtml(const QString& html)
{
    return mapSymbolFonts(
        centrePicturesOnTheirLines(alignRightToLeft(writeOutListNumbers(inlineFrames(html)))));
}

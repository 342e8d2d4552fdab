// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/OfficeHtml.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

#include <QHash>
#include <QRegularExpression>

namespace {

constexpr auto Insensitive = QRegularExpression::CaseInsensitiveOption;

// A tag of the page as a browser reads it: a comment, a doctype or a processing instruction holds no tags,
// and a quoted attribute value may hold ">".
struct Tag
{
    qsizetype start = 0;
    qsizetype end = 0; // just after its ">"
    QString name;      // in lower case
    bool closing = false;
    bool selfClosing = false;

    QString text(const QString& html) const { return html.mid(start, end - start); }
};

bool endsName(QChar character)
{
    return character.isSpace() || character == u'/' || character == u'>';
}

// Where the start or end tag whose name ends at `at` ends: just after its ">", quoted values skipped over; -1
// when it is not closed.
qsizetype tagEnd(const QString& html, qsizetype at)
{
    bool afterEquals = false;
    for (; at < html.size(); ++at) {
        const QChar character = html[at];
        if (character == u'>')
            return at + 1;
        if ((character == u'"' || character == u'\'') && afterEquals) {
            at = html.indexOf(character, at + 1);
            if (at < 0)
                return -1;
            afterEquals = false;
        } else if (character == u'=') {
            afterEquals = true;
        } else if (!character.isSpace()) {
            afterEquals = false;
        }
    }
    return -1;
}

// The first tag at or after `from`, which stands outside any tag or comment; nothing when there is none.
std::optional<Tag> nextTag(const QString& html, qsizetype from)
{
    const QStringView page(html);
    for (qsizetype at = html.indexOf(u'<', from); at >= 0; at = html.indexOf(u'<', at + 1)) {
        if (page.mid(at, 4) == u"<!--") {
            at = html.indexOf(QStringLiteral("-->"), at + 4);
            if (at < 0)
                return std::nullopt;
            continue;
        }
        if (page.mid(at + 1, 1) == u"!" || page.mid(at + 1, 1) == u"?") {
            at = html.indexOf(u'>', at + 2);
            if (at < 0)
                return std::nullopt;
            continue;
        }
        Tag tag;
        tag.start = at;
        qsizetype name = at + 1;
        tag.closing = page.mid(name, 1) == u"/";
        if (tag.closing)
            ++name;
        if (name >= html.size() || !html[name].isLetter())
            continue;
        qsizetype nameEnd = name;
        while (nameEnd < html.size() && !endsName(html[nameEnd]))
            ++nameEnd;
        tag.name = html.mid(name, nameEnd - name).toLower();
        tag.end = tagEnd(html, nameEnd);
        if (tag.end < 0)
            return std::nullopt;
        tag.selfClosing = html[tag.end - 2] == u'/';
        return tag;
    }
    return std::nullopt;
}

// The next start tag at or after `from` of one of these names.
std::optional<Tag> nextStartTag(const QString& html, qsizetype from, std::initializer_list<const char*> names)
{
    for (std::optional<Tag> tag = nextTag(html, from); tag; tag = nextTag(html, tag->end))
        if (!tag->closing && std::any_of(names.begin(), names.end(),
                                         [&](const char* name) { return tag->name == QLatin1String(name); }))
            return tag;
    return std::nullopt;
}

// An attribute of a start tag: its name in lower case, its value unquoted, and the text it takes in the tag,
// the white space before it included.
struct Attribute
{
    QString name;
    std::optional<QString> value;
    qsizetype from = 0;
    qsizetype to = 0;
};

std::vector<Attribute> attributesOf(const QString& tag)
{
    std::vector<Attribute> attributes;
    qsizetype at = tag.startsWith(QLatin1String("</")) ? 2 : 1;
    while (at < tag.size() && !endsName(tag[at]))
        ++at;
    while (at < tag.size()) {
        Attribute attribute;
        attribute.from = at;
        while (at < tag.size() && (tag[at].isSpace() || tag[at] == u'/'))
            ++at;
        if (at >= tag.size() || tag[at] == u'>')
            break;
        const qsizetype name = at;
        while (at < tag.size() && !endsName(tag[at]) && tag[at] != u'=')
            ++at;
        attribute.name = tag.mid(name, at - name).toLower();
        qsizetype value = at;
        while (value < tag.size() && tag[value].isSpace())
            ++value;
        if (value < tag.size() && tag[value] == u'=') {
            ++value;
            while (value < tag.size() && tag[value].isSpace())
                ++value;
            if (value < tag.size() && (tag[value] == u'"' || tag[value] == u'\'')) {
                qsizetype close = tag.indexOf(tag[value], value + 1);
                if (close < 0)
                    close = tag.size() - 1;
                attribute.value = tag.mid(value + 1, close - value - 1);
                at = close + 1;
            } else {
                at = value;
                while (at < tag.size() && !tag[at].isSpace() && tag[at] != u'>')
                    ++at;
                attribute.value = tag.mid(value, at - value);
            }
        }
        attribute.to = at;
        attributes.push_back(attribute);
    }
    return attributes;
}

// The value of the attribute `name` of the start tag `tag`, quoted or not.
std::optional<QString> attribute(const QString& tag, const QString& name)
{
    for (const Attribute& attribute : attributesOf(tag))
        if (attribute.value && attribute.name.compare(name, Qt::CaseInsensitive) == 0)
            return attribute.value;
    return std::nullopt;
}

QString withoutAttribute(QString tag, const QString& name)
{
    const std::vector<Attribute> attributes = attributesOf(tag);
    for (auto attribute = attributes.rbegin(); attribute != attributes.rend(); ++attribute)
        if (attribute->value && attribute->name.compare(name, Qt::CaseInsensitive) == 0)
            tag.remove(attribute->from, attribute->to - attribute->from);
    return tag;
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
    int depth = 1;
    for (std::optional<Tag> tag = nextTag(html, from); tag; tag = nextTag(html, tag->end)) {
        if (tag->name != name || tag->selfClosing)
            continue;
        depth += tag->closing ? -1 : 1;
        if (depth == 0)
            return tag->start;
    }
    return html.size();
}

// Each picture's start tag replaced by what `rewrite` makes of it.
QString rewritePictures(const QString& html, const std::function<QString(QString tag)>& rewrite)
{
    QString result;
    qsizetype done = 0;
    for (std::optional<Tag> picture = nextStartTag(html, 0, {"img"}); picture;
         picture = nextStartTag(html, picture->end, {"img"})) {
        result += html.mid(done, picture->start - done) + rewrite(picture->text(html));
        done = picture->end;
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
    QString result;
    qsizetype done = 0;
    for (std::optional<Tag> start = nextStartTag(html, 0, {"span", "div"}); start;
         start = nextStartTag(html, done, {"span", "div"})) {
        const QString tag = start->text(html);
        const QString style = attribute(tag, "style").value_or(QString());
        const bool floating = !styleProperty(style, "float").isEmpty() ||
                              styleProperty(style, "position").compare("absolute", Qt::CaseInsensitive) == 0;
        const std::optional<int> width = pixels(styleProperty(style, "width"));
        if (!floating || !width) {
            result += html.mid(done, start->end - done);
            done = start->end;
            continue;
        }
        const qsizetype contentEnd = endTagStart(html, start->end, start->name);
        const QString content = html.mid(start->end, contentEnd - start->end);
        result += html.mid(done, start->start - done);
        result += QString("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"%1\"><tr><td>")
                      .arg(*width);
        result += sizePictures(inlineFrames(content), *width) + "</td></tr></table>";
        const std::optional<Tag> endTag = nextTag(html, contentEnd);
        done = endTag ? endTag->end : html.size();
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

std::optional<Tag> nextListTag(const QString& html, qsizetype from)
{
    for (std::optional<Tag> tag = nextTag(html, from); tag; tag = nextTag(html, tag->end))
        if (tag->name == u"ol" || tag->name == u"ul" || tag->name == u"li")
            return tag;
    return std::nullopt;
}

// The view numbers every ordered list from 1: one that starts elsewhere becomes an indented block whose
// items carry their numbers as text. Lists nested in it keep their own numbering.
QString writeOutListNumbers(const QString& html)
{
    struct List
    {
        bool writtenOut = false;
        int next = 1;
        QString type;
    };
    std::vector<List> lists;
    QString result;
    qsizetype done = 0;
    for (std::optional<Tag> tag = nextListTag(html, 0); tag; tag = nextListTag(html, done)) {
        const bool closing = tag->closing;
        const QString& name = tag->name;
        QString replacement = tag->text(html);
        qsizetype end = tag->end;
        if (name != "li" && !closing) {
            List list;
            bool numeric = false;
            const int start = attribute(replacement, "start").value_or("1").trimmed().toInt(&numeric);
            list.writtenOut = name == "ol" && numeric && start != 1;
            list.next = numeric ? start : 1;
            list.type = attribute(replacement, "type").value_or("1").trimmed();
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
                const int value = attribute(replacement, "value").value_or(QString()).toInt(&numeric);
                if (numeric)
                    list.next = value;
                const QString label = listLabel(list.next++, list.type) + " ";
                qsizetype paragraphStart = end;
                while (paragraphStart < html.size() && html[paragraphStart].isSpace())
                    ++paragraphStart;
                const std::optional<Tag> paragraph = nextTag(html, paragraphStart);
                if (paragraph && paragraph->start == paragraphStart && paragraph->name == u"p" &&
                    !paragraph->closing) {
                    replacement = html.mid(end, paragraph->end - end) + label;
                    end = paragraph->end;
                } else {
                    replacement = "<p>" + label;
                }
            }
        }
        result += html.mid(done, tag->start - done) + replacement;
        done = end;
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
    QString result;
    qsizetype done = 0;
    for (std::optional<Tag> start = nextTag(html, 0); start; start = nextTag(html, start->end)) {
        if (start->closing)
            continue;
        QString tag = start->text(html);
        if (attribute(tag, "dir").value_or(QString()).trimmed().compare("rtl", Qt::CaseInsensitive) != 0)
            continue;
        const QString align = attribute(tag, "align").value_or(QString()).trimmed().toLower();
        if (align == "left" || align == "right")
            tag = withAttribute(tag, "align", align == "left" ? "right" : "left");
        result += html.mid(done, start->start - done) + tag;
        done = start->end;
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

// Text in a symbol font, its characters as Unicode.
QString symbolsOfText(QStringView text, const QHash<int, char32_t>& font)
{
    QString result;
    for (const QChar character : text) {
        const int code = character.unicode() >= 0xF020 && character.unicode() <= 0xF0FF
                             ? character.unicode() - 0xF000
                             : character.unicode();
        const auto mapped = font.find(code);
        if (code > 0xFF || mapped == font.end())
            result += character;
        else
            result += QString::fromUcs4(&mapped.value(), 1);
    }
    return result;
}

// The text of an element in a symbol font, its characters as Unicode: the word processor's inserted
// symbols stand in the private use area (U+F020 .. U+F0FF), other text in the font by its plain codes.
QString unicodeSymbols(const QString& html, const QHash<int, char32_t>& font)
{
    QString result;
    qsizetype done = 0;
    for (std::optional<Tag> tag = nextTag(html, 0);; tag = nextTag(html, done)) {
        const qsizetype textEnd = tag ? tag->start : html.size();
        result += symbolsOfText(QStringView(html).mid(done, textEnd - done), font);
        if (!tag)
            return result;
        result += tag->text(html);
        done = tag->end;
    }
}

QString mapSymbolFonts(const QString& html)
{
    QString result;
    qsizetype done = 0;
    for (std::optional<Tag> start = nextStartTag(html, 0, {"font"}); start;
         start = nextStartTag(html, done, {"font"})) {
        const QString tag = start->text(html);
        const QString face = attribute(tag, "face").value_or(QString()).section(',', 0, 0).trimmed();
        const QHash<int, char32_t>* font = face.compare("Symbol", Qt::CaseInsensitive) == 0 ? &symbolFont()
                                           : face.compare("Wingdings", Qt::CaseInsensitive) == 0
                                               ? &wingdingsFont()
                                               : nullptr;
        if (!font) {
            result += html.mid(done, start->end - done);
            done = start->end;
            continue;
        }
        const qsizetype contentEnd = endTagStart(html, start->end, "font");
        result += html.mid(done, start->start - done) + withoutAttribute(tag, "face") +
                  unicodeSymbols(html.mid(start->end, contentEnd - start->end), *font);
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

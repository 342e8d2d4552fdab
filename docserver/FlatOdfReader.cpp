// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/FlatOdfReader.h"

#include <algorithm>
#include <map>

#include <QXmlStreamReader>

#include "docserver/TableCheck.h"

namespace {

// Turns a flat-ODF export into a map of the document's text positions and, when asked, into the
// raised and lowered stretches and the formulas at those positions. One pass goes through the XML:
// the block methods call each other for sections, lists and tables and open and close their parts
// in the map, while the inline methods gather one paragraph's characters, which go into the map
// when the paragraph ends. A method that reads an element begins after its start tag and ends on
// its end tag, which keeps the loops around it in step. Whatever has no certain positions throws
// Unsure, which the callers of Reader turn into an empty result.
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString DrawNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString DrawPrefixNs3d = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0");
const QString FieldNs = QStringLiteral("urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0");
const QString StyleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString MathNs = QStringLiteral("http://www.w3.org/1998/Math/MathML");

// The level of a text position ("super 58%", "-33% 58%", "0% 100%"): 1 above the line, -1 below, 0 on it.
int scriptLevel(QStringView position)
{
    // Only the first word tells the level; the second is the size of the characters.
    const QStringView raise = position.trimmed().split(u' ').first();
    if (raise == QLatin1String("super"))
        return 1;
    if (raise == QLatin1String("sub"))
        return -1;
    bool ok = false;
    // "-33% 58%" leaves "-33%", read as -33, so the level is -1. A word without a percent sign
    // leaves `ok` false and counts as on the line.
    const double percent = raise.endsWith(u'%') ? raise.chopped(1).toDouble(&ok) : 0;
    return !ok || percent == 0 ? 0 : (percent > 0 ? 1 : -1);
}

// Thrown from any depth of the reading to give up the whole export, since one wrong position would
// shift those after it. It carries no reason.
struct Unsure
{
};

// Writer names table cells by column letters from this alphabet and the row number.
QString cellName(int column, int row)
{
    // Columns count from 0 and rows from 1: column 0 of row 1 is A1, column 27 of row 3 is b3.
    // Column 52 has no letter left and gives up.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    if (column >= letters.size())
        throw Unsure{};
    return letters[column] + QString::number(row);
}

// Serves one reading: read() moves the map out, and markup() is complete only after read() has
// returned.
class Reader
{
public:
    // With `withMarkup` the styles are read as well, and the stretches they raise or lower noted, and the
    // formulas.
    Reader(const QByteArray& xml, bool withMarkup) : xml_(xml), withMarkup_(withMarkup) {}

    const TFlatOdfMarkup& markup() const { return markup_; }

    TTextMap read()
    {
        while (xml_.readNextStartElement()) {
            // Without a skip the next step of the loop enters the element, so the children of the
            // document and of its body pass through this same loop.
            if (xml_.namespaceUri() == OfficeNs && xml_.name() == QLatin1String("document"))
                continue; // descend
            if (xml_.namespaceUri() == OfficeNs && xml_.name() == QLatin1String("body"))
                continue;
            if (withMarkup_ && xml_.namespaceUri() == OfficeNs &&
                (xml_.name() == QLatin1String("styles") ||
                 xml_.name() == QLatin1String("automatic-styles"))) {
                // Levels are looked up while the text is read, so the styles have to be gathered
                // before the body comes.
                readStyles();
                continue;
            }
            if (xml_.namespaceUri() == OfficeNs && xml_.name() == QLatin1String("text")) {
                readBlocks();
                continue;
            }
            xml_.skipCurrentElement();
        }
        // Broken XML ends the reading loops just as an end tag does, so it shows only here;
        // without this check a text cut short would pass for the whole.
        if (xml_.hasError())
            throw Unsure{};
        map_.finish();
        return std::move(map_);
    }

private:
    bool isText(const char* name) const
    {
        return xml_.namespaceUri() == TextNs && xml_.name() == QLatin1String(name);
    }
    bool isTable(const char* name) const
    {
        return xml_.namespaceUri() == TableNs && xml_.name() == QLatin1String(name);
    }
    bool isDrawing() const { return xml_.namespaceUri() == DrawNs || xml_.namespaceUri() == DrawPrefixNs3d; }

    struct Style
    {
        QString parent;
        // Empty sends the search on to the parent, while 0 is an answer of its own: a style set to
        // "0% 100%" brings its text back to the line whatever its parent does.
        std::optional<int> level; // set by the style itself
    };

    void readStyles()
    {
        while (xml_.readNextStartElement()) {
            if (xml_.namespaceUri() != StyleNs || xml_.name() != QLatin1String("style")) {
                xml_.skipCurrentElement();
                continue;
            }
            // A name may occur in several families, so both make the key: family "text" and name
            // "T1" give "text/T1", the form styleLevel looks up.
            const QString key = xml_.attributes().value(StyleNs, QLatin1String("family")).toString() + u'/' +
                                xml_.attributes().value(StyleNs, QLatin1String("name")).toString();
            Style style;
            style.parent = xml_.attributes().value(StyleNs, QLatin1String("parent-style-name")).toString();
            while (xml_.readNextStartElement()) {
                if (xml_.namespaceUri() == StyleNs && xml_.name() == QLatin1String("text-properties") &&
                    xml_.attributes().hasAttribute(StyleNs, QLatin1String("text-position")))
                    style.level =
                        scriptLevel(xml_.attributes().value(StyleNs, QLatin1String("text-position")));
                // Runs for the text properties too: their attributes are read by now, and the
                // reader has to reach their end tag before it looks for the next child.
                xml_.skipCurrentElement();
            }
            styles_[key] = style;
        }
    }

    // The level the named style of `family` sets, itself or through the styles it is based on.
    std::optional<int> styleLevel(const QString& family, QString name) const
    {
        // The bound ends the search when styles name each other as parents in a circle.
        for (int depth = 0; depth < 32 && !name.isEmpty(); ++depth) {
            const auto style = styles_.find(family + u'/' + name);
            if (style == styles_.end())
                return std::nullopt;
            if (style->second.level)
                return style->second.level;
            name = style->second.parent;
        }
        return std::nullopt;
    }

    // Reads the attributes of the element the reader stands on, so it has to be called before the
    // reader moves into the content. Without markup it gives nothing, level_ stays 0 and append
    // notes no stretches.
    std::optional<int> elementLevel(const char* family) const
    {
        if (!withMarkup_)
            return std::nullopt;
        return styleLevel(QLatin1String(family),
                          xml_.attributes().value(TextNs, QLatin1String("style-name")).toString());
    }

    // Appends to the paragraph's characters, noting a raised or lowered stretch.
    void append(const QString& characters)
    {
        if (characters.isEmpty())
            return;
        // Taken before content_ grows, as position() counts what is already there.
        const int32_t start = position();
        content_ += characters;
        if (level_ == 0)
            return;
        const int32_t end = start + static_cast<int32_t>(characters.size());
        std::vector<TScriptStretch>& scripts = markup_.Scripts;
        // addCharacters hands over one character at a time, so neighbours are joined: raised
        // characters at 5 and 6 give first the stretch 5 to 6, then 5 to 7, the end being
        // exclusive. A raised character right after a lowered one begins a new stretch.
        if (!scripts.empty() && scripts.back().End == start && scripts.back().Raised == (level_ > 0))
            scripts.back().End = end;
        else
            scripts.push_back(TScriptStretch{start, end, level_ > 0});
    }

    // The position the next character of the paragraph takes.
    int32_t position() const { return paragraphPosition_ + static_cast<int32_t>(content_.size()); }

    // The content of a body, section, list item, index body or table cell, up to its end tag.
    void readBlocks()
    {
        while (xml_.readNextStartElement()) {
            if (isText("p") || isText("h")) {
                // Set anew for each paragraph, so no level carries over from the one before.
                level_ = elementLevel("paragraph").value_or(0);
                map_.beginParagraph();
                readParagraph();
                map_.endParagraph();
            } else if (isTable("table")) {
                readTable();
            } else if (isText("section") || isText("index-body") || isText("index-title")) {
                readSection();
            } else if (isText("list") || isText("list-item") || isText("list-header") ||
                       isText("numbered-paragraph")) {
                // Lists leave no trace in the map; only the paragraphs within them count.
                readBlocks();
            } else if (isText("table-of-content") || isText("illustration-index") || isText("table-index") ||
                       isText("object-index") || isText("user-index") || isText("alphabetical-index") ||
                       isText("bibliography")) {
                readIndex();
            } else if (isText("tracked-changes")) {
                readTrackedChanges();
            } else if (isText("number") || isText("soft-page-break") || isText("sequence-decls") ||
                       isText("variable-decls") || isText("user-field-decls") ||
                       isText("dde-connection-decls") || isText("alphabetical-index-auto-mark-file") ||
                       isDrawing() || xml_.namespaceUri() == OfficeNs || isTable("calculation-settings") ||
                       isTable("content-validations") || isTable("label-ranges") ||
                       isTable("named-expressions") || isTable("database-ranges")) {
                // These add nothing to the map. A drawing that stands between paragraphs is among
                // them, unlike one anchored as a character within a paragraph, which takes a
                // position.
                xml_.skipCurrentElement();
            } else {
                // An unknown element is refused, not skipped, because it might hold text that the
                // office counts.
                throw Unsure{};
            }
        }
    }

    // The office keeps an index's body, and its title within it, as sections of their own.
    void readSection()
    {
        map_.beginSection();
        readBlocks();
        map_.endSection();
    }

    // Only the index's body is text; its source describes how it was made.
    void readIndex()
    {
        while (xml_.readNextStartElement()) {
            if (isText("index-body"))
                readSection();
            else
                xml_.skipCurrentElement();
        }
    }

    // Deleted text stays in the office's text while its changes are tracked, but the export moves it out.
    void readTrackedChanges()
    {
        while (xml_.readNextStartElement()) {
            if (isText("changed-region")) {
                while (xml_.readNextStartElement()) {
                    // Other kinds of change, such as insertions, leave their text in the body,
                    // where it is read as usual.
                    if (isText("deletion"))
                        throw Unsure{};
                    xml_.skipCurrentElement();
                }
            } else {
                xml_.skipCurrentElement();
            }
        }
    }

    void readTable()
    {
        map_.beginTable(xml_.attributes().value(TableNs, QLatin1String("name")).toString());
        // The count goes up before a row's cells are read, so the first row is 1.
        int row = 0;
        readRows(row);
        map_.endTable();
    }

    // The count is passed by reference so that it runs on through header rows and groups: after
    // one header row the first row of the body is row 2, not 1 again.
    void readRows(int& row)
    {
        while (xml_.readNextStartElement()) {
            if (isTable("table-row")) {
                ++row;
                int column = 0;
                while (xml_.readNextStartElement()) {
                    if (isTable("table-cell")) {
                        const auto attributes = xml_.attributes();
                        // Cells are named by counting one column for each element, so a cell that
                        // stands for several columns would give the cells after it wrong names.
                        if (attributes.hasAttribute(TableNs, QLatin1String("number-columns-spanned")) ||
                            attributes.hasAttribute(TableNs, QLatin1String("number-columns-repeated")))
                            throw Unsure{};
                        // The first cell of the second row is named A2, and `column` then stands
                        // at 1 for B2.
                        map_.beginCell(cellName(column++, row), rowsSpanned(attributes));
                        readBlocks();
                        map_.endCell();
                    } else if (isTable("covered-table-cell")) {
                        // Covered by a cell merged down from a row above: no text of its own, but its
                        // column still counts in the names of the cells after it.
                        if (xml_.attributes().hasAttribute(TableNs, QLatin1String("number-columns-repeated")))
                            throw Unsure{};
                        ++column;
                        xml_.skipCurrentElement();
                    } else {
                        xml_.skipCurrentElement();
                    }
                }
            } else if (isTable("table-header-rows") || isTable("table-rows") || isTable("table-row-group")) {
                readRows(row);
            } else if (isTable("table")) {
                throw Unsure{}; // a sub-table written as a table of its own
            } else {
                xml_.skipCurrentElement();
            }
        }
    }

    static int32_t rowsSpanned(const QXmlStreamAttributes& attributes)
    {
        // An absent attribute means a cell of one row. A value such as "0" or "x" gives up the
        // export.
        const QStringView text = attributes.value(TableNs, QLatin1String("number-rows-spanned"));
        if (text.isEmpty())
            return 1;
        bool valid = false;
        const int32_t rows = text.toInt(&valid);
        if (!valid || rows < 1)
            throw Unsure{};
        return rows;
    }

    // Blanks in ODF text collapse: line ends and tabs are blanks, a blank after a blank and a blank at the
    // start of a paragraph are dropped; kept spaces, tabs and breaks have elements of their own.
    void addCharacters(QStringView text)
    {
        for (QChar character : text) {
            if (character == '\t' || character == '\n' || character == '\r')
                character = ' ';
            // In "a", blank, line end, blank, "b" the line end becomes a blank and is dropped with
            // the blank after it, which leaves "a b", three positions. Both flags are members, so
            // a blank at the start of a span is also dropped when the text before the span ended
            // in one.
            if (character == ' ' && (paragraphStart_ || lastWasBlank_))
                continue;
            append(QString(character));
            lastWasBlank_ = character == ' ';
            paragraphStart_ = false;
        }
    }

    // For positions that come from elements, not from characters of the XML: they never collapse,
    // and a blank that follows them is kept, even when they begin the paragraph.
    void addPositions(QChar character, int count = 1)
    {
        append(QString(count, character));
        lastWasBlank_ = false;
        paragraphStart_ = false;
    }

    void readParagraph()
    {
        content_.clear();
        // The map does not have this paragraph's text yet, so its length is where the paragraph's
        // first character will stand; position() adds what content_ has gathered since.
        paragraphPosition_ = map_.length();
        paragraphStart_ = true;
        lastWasBlank_ = false;
        readInline();
        // One paragraph's characters are gathered at a time: notes and frames within it are passed
        // over, so no paragraph is read inside another and content_ is not overwritten midway.
        map_.addText(content_);
    }

    // Paragraph content up to the current element's end tag.
    void readInline()
    {
        while (!xml_.atEnd()) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            // Elements within are read to their own end tags by readInlineElement, so an end tag
            // met here closes the element this call is reading.
            if (token == QXmlStreamReader::EndElement)
                return;
            if (token == QXmlStreamReader::Characters) {
                addCharacters(xml_.text());
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            readInlineElement();
        }
    }

    void readInlineElement()
    {
        const QString ns = xml_.namespaceUri().toString();
        if (ns == TextNs) {
            if (isText("span")) {
                const int outer = level_;
                // A span whose style sets no level keeps that of the text around it, and one set
                // to 0 returns to the line within raised text. The outer level is put back
                // afterwards for the text behind the span.
                level_ = elementLevel("text").value_or(outer);
                readInline();
                level_ = outer;
            } else if (isText("a") || isText("ruby") || isText("ruby-base")) {
                readInline();
            } else if (isText("s")) {
                const QStringView count = xml_.attributes().value(TextNs, QLatin1String("c"));
                // A count of 3 gives three blanks; a missing, unreadable or zero count gives one.
                addPositions(' ', count.isEmpty() ? 1 : std::max(1, count.toInt()));
                // addPositions has just cleared the flag. These are blanks all the same, so a
                // plain blank that follows them collapses.
                lastWasBlank_ = true;
                xml_.skipCurrentElement();
            } else if (isText("tab")) {
                addPositions('\t');
                xml_.skipCurrentElement();
            } else if (isText("line-break")) {
                addPositions(QChar(wordchars::LineBreak));
                xml_.skipCurrentElement();
            } else if (isText("ruby-text") || isText("soft-page-break") || isText("bookmark") ||
                       isText("bookmark-start") || isText("bookmark-end") || isText("reference-mark-start") ||
                       isText("reference-mark-end") || isText("toc-mark-start") || isText("toc-mark-end") ||
                       isText("alphabetical-index-mark-start") || isText("alphabetical-index-mark-end") ||
                       isText("user-index-mark-start") || isText("user-index-mark-end") ||
                       isText("change-start") || isText("change-end")) {
                // These take no position, and the reading shown above a ruby base is dropped with
                // them.
                xml_.skipCurrentElement();
            } else if (isText("change") || isText("meta") || isText("meta-field")) {
                // How many positions these take in the office's text cannot be told from the
                // export, so the document is given up.
                throw Unsure{};
            } else {
                // Notes, point marks and every kind of field: one position, whatever it shows.
                addPositions(QChar(wordchars::ObjectMark));
                xml_.skipCurrentElement();
            }
        } else if (isDrawing()) {
            if (xml_.name() == QLatin1String("a")) {
                readInline(); // a hyperlink around a frame
                return;
            }
            const bool asCharacter =
                xml_.attributes().value(TextNs, QLatin1String("anchor-type")) == QLatin1String("as-char");
            // Only an object anchored as a character stands in the text; any other is passed over
            // without a position.
            if (!asCharacter) {
                xml_.skipCurrentElement();
                return;
            }
            // Taken before the mark is added, so that the formula gets the position of its own
            // mark and not of the character behind it.
            const int32_t at = position();
            addPositions(QChar(wordchars::ObjectMark));
            if (!withMarkup_ || xml_.name() != QLatin1String("frame")) {
                xml_.skipCurrentElement();
                return;
            }
            // frameFormula has read up to the frame's end tag, so no skip follows here. A formula
            // without an annotation is noted too, with empty text.
            if (std::optional<QString> starMath = frameFormula())
                markup_.Formulas.push_back({at, *starMath});
        } else if ((ns == OfficeNs && xml_.name() == QLatin1String("annotation")) || ns == FieldNs) {
            // A comment takes its one position where it begins; the element that ends its range
            // takes none.
            addPositions(QChar(wordchars::ObjectMark));
            xml_.skipCurrentElement();
        } else if (ns == OfficeNs && xml_.name() == QLatin1String("annotation-end")) {
            xml_.skipCurrentElement();
        } else {
            throw Unsure{};
        }
    }

    // The formula a frame holds, read up to the frame's end tag: the office writes a formula object inline,
    // as MathML whose annotation keeps the formula editor's own text. Nothing for a frame of another
    // object.
    std::optional<QString> frameFormula()
    {
        std::optional<QString> formula;
        while (xml_.readNextStartElement()) {
            if (xml_.namespaceUri() != DrawNs || xml_.name() != QLatin1String("object")) {
                // A picture kept beside the object in the same frame is passed over here.
                xml_.skipCurrentElement();
                continue;
            }
            while (xml_.readNextStartElement()) {
                if (xml_.namespaceUri() == MathNs && xml_.name() == QLatin1String("math"))
                    formula = starMathAnnotation();
                else
                    xml_.skipCurrentElement();
            }
        }
        return formula;
    }

    // The StarMath annotation anywhere in the current element, read up to its end tag; empty when none.
    QString starMathAnnotation()
    {
        QString starMath;
        // `depth` counts the open elements, the formula's own being the first. With an annotation
        // inside one inner element it goes 1, 2, stays 2 over the annotation, whose end tag
        // readElementText takes, then 1 and 0. The test for the end stops the loop on broken XML.
        for (int depth = 1; depth > 0 && !xml_.atEnd();) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::StartElement) {
                const QXmlStreamAttributes attributes = xml_.attributes();
                const bool annotation =
                    xml_.namespaceUri() == MathNs && xml_.name() == QLatin1String("annotation") &&
                    std::any_of(attributes.begin(), attributes.end(),
                                [](const QXmlStreamAttribute& attribute) {
                                    // Only the beginning of the encoding is compared, so a version
                                    // number behind the name does not matter.
                                    return attribute.name() == QLatin1String("encoding") &&
                                           attribute.value().startsWith(QLatin1String("StarMath"));
                                });
                if (annotation)
                    starMath = xml_.readElementText(QXmlStreamReader::IncludeChildElements);
                else
                    ++depth;
            }
        }
        return starMath;
    }

    QXmlStreamReader xml_;
    const bool withMarkup_;
    std::map<QString, Style> styles_; // by family and name
    TFlatOdfMarkup markup_;
    // The level in force where the reader stands: 1 raised, -1 lowered, 0 on the line.
    int level_ = 0;
    int32_t paragraphPosition_ = 0;
    TTextMap map_;
    QString content_;
    bool paragraphStart_ = true;
    bool lastWasBlank_ = false;
};

} // namespace

std::optional<TTextMap> ReadFlatOdfTextMap(const QByteArray& flatOdf)
{
    try {
        return Reader(flatOdf, false).read();
    } catch (const Unsure&) {
        return std::nullopt;
    }
}

std::optional<TFlatOdfMarkup> ReadFlatOdfMarkup(const QByteArray& flatOdf, const QString& characters)
{
    try {
        Reader reader(flatOdf, true);
        // The reading has to come first, since it fills the markup. The characters are compared
        // whole: a single one missing would shift the positions after it.
        if (reader.read().characters() != characters)
            return std::nullopt;
        return reader.markup();
    } catch (const Unsure&) {
        return std::nullopt;
    }
}

std::optional<TTextMap> ReadBodyFromFlatOdf(const css::uno::Reference<css::text::XTextDocument>& document,
                                            const TTextExport& exportText)
{
    std::optional<TTextMap> flat =
        ReadFlatOdfTextMap(exportText("OpenDocument Text Flat XML", {}, "text-map.fodt"));
    // An export that could not be followed ends here, before the office is asked to move its
    // cursor.
    if (!flat || !CursorFollowsTheMap(document, *flat))
        return std::nullopt;
    return flat;
}

std::optional<TFlatOdfMarkup> ReadMarkupFromFlatOdf(const TTextExport& exportText, const QString& characters)
{
    return ReadFlatOdfMarkup(exportText("OpenDocument Text Flat XML", {}, "markup.fodt"), characters);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/DocumentFactory.h"

#include <stdexcept>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>

#include "docserver/LibreOfficeWordApplication.h"
#include "tests/support/TestEnvironment.h"

namespace testsupport {
namespace {

// The office that makes documents, started at the first document and shared by the process's tests.
class DocumentOffice
{
public:
    // Constructed once per process, by makeDocument's static. Connect runs in the body, when both
    // members are complete; if it throws, no office exists and the next document tries again from
    // the start.
    DocumentOffice() : directory_(temporaryDirectory() + "/document-factory"), office_(settings(directory_))
    {
        office_.Connect();
    }

    // Turns flat ODF text into a finished document in two steps: the XML goes to a numbered
    // scratch file, then the office loads that file and saves it at `path` through the export
    // filter called `filterName`.
    void convert(const QString& odf, const QString& path, const QString& filterName, const QString& password)
    {
        // The counter is raised before it is used, so the scratch files are source-1.fodt,
        // source-2.fodt and so on, and no two conversions of this process share a name.
        const QString source = QString("%1/source-%2.fodt").arg(directory_).arg(++count_);
        QFile file(source);
        // The write happens inside the condition, after a successful open, so a single throw
        // covers both failures. The text is written as UTF-8, which the XML declaration in
        // makeDocument promises.
        if (!file.open(QIODevice::WriteOnly) || file.write(odf.toUtf8()) < 0)
            throw std::runtime_error("cannot write " + source.toStdString());
        // Closing flushes QFile's buffer to disk. The office opens the file by its path, so
        // without this it could read a truncated document.
        file.close();
        office_.ConvertDocument(source, path, filterName, password);
        // The scratch file may go only after ConvertDocument has returned, since that call reads
        // it.
        QFile::remove(source);
    }

private:
    // Static because it runs in the constructor's initialiser list, before office_ exists. It
    // creates the directory as well as naming it, so the profile's parent is there by the time the
    // office is constructed.
    static TLibreOfficeSettings settings(const QString& directory)
    {
        QDir().mkpath(directory);
        TLibreOfficeSettings result;
        result.profileParent = directory;
        return result;
    }

    // Has to stay declared above office_: members are initialised in declaration order, and
    // office_ is built from this string.
    QString directory_;
    TLibreOfficeWordApplication office_;
    int count_ = 0;
};

// Replaces <, >, & and the double quote by entities that XML predefines, so the result fits both
// in element text and inside a double-quoted attribute. An apostrophe is left as it is, so it must
// not go into a single-quoted attribute.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

namespace {

// All the public make functions end here. It wraps the body in a complete flat ODF document and
// hands that to the shared office. An empty `odfStyles` or `odfFooter` leaves its whole section
// out, and an empty password is passed on as it is.
void makeDocument(const QString& path, const QString& filterName, const QString& odfBody,
                  const QString& password, const QString& odfFooter, const QString& odfStyles = {})
{
    // Ended with the test environment, before the exit handlers: the UNO libraries' own statics are gone
    // by the time a static's destructor would talk to the office.
    static DocumentOffice* office = [] {
        // A raw pointer, so that no static destructor runs for it; the cleanup callback is what
        // deletes it. The pointer is not reset there, so documents can be made only until the test
        // environment is cleaned up.
        auto* made = new DocumentOffice;
        atTestEnvironmentCleanup([made] { delete made; });
        return made;
    }();
    // The root declares the namespace prefixes for all the snippets, so a snippet with a new
    // prefix needs it added here. The same goes for style names such as "Bold" or "TwoColumns",
    // which the snippets refer to by name. Sections follow ODF's order: styles, automatic styles,
    // master styles, body. Nothing, not even a line break, may precede the XML declaration. The
    // parts are joined with + and not with arg(), so percent signs in a body, as in "100%" or
    // "%1", stay untouched.
    const QString document =
        QStringLiteral(
            R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/"
 xmlns:chart="urn:oasis:names:tc:opendocument:xmlns:chart:1.0"
 xmlns:math="http://www.w3.org/1998/Math/MathML"
 xmlns:field="urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
)") + (odfStyles.isEmpty() ? QString() : "<office:styles>" + odfStyles + "</office:styles>") +
        QStringLiteral(R"(<office:automatic-styles>
<style:style style:name="Bold" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
<style:style style:name="Sub" style:family="text"><style:text-properties style:text-position="sub 58%"/></style:style>
<text:list-style style:name="Numbered"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1">
<style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties>
</text:list-level-style-number></text:list-style>
<style:style style:name="RightToLeft" style:family="paragraph"><style:paragraph-properties style:writing-mode="rl-tb" fo:text-align="start"/></style:style>
<style:style style:name="Symbol" style:family="text"><style:text-properties style:font-name="Symbol" fo:font-family="Symbol" style:font-charset="x-symbol"/></style:style>
<style:style style:name="Wingdings" style:family="text"><style:text-properties style:font-name="Wingdings" fo:font-family="Wingdings" style:font-charset="x-symbol"/></style:style>
<style:style style:name="CaptionFrame" style:family="graphic" style:parent-style-name="Frame"><style:graphic-properties style:wrap="parallel" style:number-wrapped-paragraphs="no-limit" style:vertical-pos="top" style:vertical-rel="paragraph" style:horizontal-pos="left" style:horizontal-rel="paragraph" fo:padding="0cm" fo:border="none"/></style:style>
<style:style style:name="CaptionPicture" style:family="graphic" style:parent-style-name="Graphics"><style:graphic-properties style:vertical-pos="top" style:vertical-rel="baseline" style:horizontal-pos="center" style:horizontal-rel="paragraph"/></style:style>
<text:list-style style:name="NumberedFromTen"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1" text:start-value="10">
<style:list-level-properties text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" fo:margin-left="1.27cm"/></style:list-level-properties>
</text:list-level-style-number></text:list-style>
<style:style style:name="BesideTheText" style:family="graphic"><style:graphic-properties style:wrap="parallel" style:vertical-pos="from-top" style:horizontal-pos="from-left" style:horizontal-rel="paragraph"/></style:style>
<style:style style:name="BelowItsLine" style:family="graphic"><style:graphic-properties style:wrap="parallel" style:vertical-pos="from-top" style:vertical-rel="paragraph" style:horizontal-pos="from-left" style:horizontal-rel="paragraph" fo:border="0.5pt solid #000000" fo:padding="0.1cm"/></style:style>
<style:style style:name="FilledShape" style:family="graphic"><style:graphic-properties draw:fill-color="#3366ff" style:wrap="none" style:vertical-pos="top" style:vertical-rel="baseline" style:horizontal-pos="from-left" style:horizontal-rel="paragraph"/></style:style>
<style:style style:name="CentredOnItsLine" style:family="graphic"><style:graphic-properties style:wrap="none" style:vertical-pos="top" style:vertical-rel="paragraph" style:horizontal-pos="center" style:horizontal-rel="paragraph"/></style:style>
<style:style style:name="TwoColumns" style:family="section"><style:section-properties><style:columns fo:column-count="2" fo:column-gap="0.5cm"/></style:section-properties></style:style>
<style:page-layout style:name="Page"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"/>
<style:footer-style/></style:page-layout>
</office:automatic-styles>
)") +
        (odfFooter.isEmpty() ? QString()
                             : "<office:master-styles><style:master-page style:name=\"Standard\" "
                               "style:page-layout-name=\"Page\"><style:footer>" +
                                   odfFooter + "</style:footer></style:master-page></office:master-styles>") +
        "<office:body><office:text>" + odfBody +
        QStringLiteral("</office:text></office:body></office:document>\n");
    office->convert(document, path, filterName, password);
}

} // namespace

void makeWordDocument(const QString& path, const QString& odfBody, const QString& password,
                      const QString& odfFooter)
{
    // The suffix decides and its case does not matter: "a.DOCX" takes the Word 2007 filter, while
    // "a.doc" or a name with no suffix takes Word 97. These strings are LibreOffice's own filter
    // names and have to match them exactly.
    makeDocument(path, path.endsWith(".docx", Qt::CaseInsensitive) ? "MS Word 2007 XML" : "MS Word 97",
                 odfBody, password, odfFooter);
}

void makeOpenDocument(const QString& path, const QString& odfBody)
{
    // "writer8" is LibreOffice's name for the OpenDocument text filter. The path's suffix is not
    // looked at here, so the caller has to pick a fitting one.
    makeDocument(path, "writer8", odfBody, {}, {});
}

void makeDocumentAsNamed(const QString& path, const QString& odfBody)
{
    // The order of these tests is free: "a.fodt" does not end with ".odt", because an "f" follows
    // its dot. The last branch chooses between the two Word formats by itself.
    if (path.endsWith(".odt", Qt::CaseInsensitive))
        makeOpenDocument(path, odfBody);
    else if (path.endsWith(".fodt", Qt::CaseInsensitive))
        makeDocument(path, "OpenDocument Text Flat XML", odfBody, {}, {});
    else if (path.endsWith(".rtf", Qt::CaseInsensitive))
        makeDocument(path, "Rich Text Format", odfBody, {}, {});
    else
        makeWordDocument(path, odfBody);
}

void makeDocumentWithStyles(const QString& path, const QString& odfStyles, const QString& odfBody)
{
    // Knows fewer suffixes than makeDocumentAsNamed: here ".rtf" and ".fodt" fall through to the
    // Word 97 filter.
    const QString filter = path.endsWith(".odt", Qt::CaseInsensitive)    ? "writer8"
                           : path.endsWith(".docx", Qt::CaseInsensitive) ? "MS Word 2007 XML"
                                                                         : "MS Word 97";
    makeDocument(path, filter, odfBody, {}, {}, odfStyles);
}

void makeWordDocument(const QString& path, const QStringList& paragraphs, const QString& password)
{
    // odfParagraphs escapes the texts, so unlike the overload that takes a body, this one can be
    // given characters such as < and &.
    makeWordDocument(path, odfParagraphs(paragraphs), password);
}

// Builds the body from marker paragraphs: "!!" comes before a question and "**" before each
// variant, between "TestBegin" and "TestEnd". A question adds 2 + 5 * 2 = 12 paragraphs, so 10
// questions give 122 with the two outer ones. With `questions` at 0 just those two remain.
QString odfGeneratedTest(int questions, bool pictures)
{
    QString body = odfParagraph("TestBegin");
    for (int q = 1; q <= questions; ++q) {
        // The markers go in without odfText, since they hold nothing to escape. The picture is
        // added after odfText has run, because escaping would turn its XML into visible text. It
        // is encoded afresh for each question, so the document grows by one embedded PNG per
        // question.
        body +=
            odfParagraph("!!") +
            odfParagraph(odfText(QString::fromUtf8("Вопрос номер %1: что из перечисленного верно?").arg(q)) +
                         (pictures ? odfInlinePicture(48, 32) : QString()));
        for (int v = 1; v <= 5; ++v)
            body += odfParagraph("**") +
                    odfParagraph(odfText(QString::fromUtf8("Вариант %1 вопроса %2").arg(v).arg(q)));
    }
    return body + odfParagraph("TestEnd");
}

// Takes XML and not text: plain text has to pass through odfText first, or a < or & in it breaks
// the document. An empty argument gives an empty paragraph.
QString odfParagraph(const QString& innerXml)
{
    return "<text:p>" + innerXml + "</text:p>";
}

QString odfParagraphs(const QStringList& texts)
{
    // An empty list gives an empty string, with no paragraph at all.
    QString body;
    for (const QString& text : texts)
        body += odfParagraph(odfText(text));
    return body;
}

// Blanks in ODF collapse unless written as elements: every space after the first of a run, and one at the
// start of a paragraph, become text:s; tabs and line feeds have elements of their own.
QString odfText(const QString& text)
{
    // Spaces are counted and not written at once, because how a run is written depends on its
    // length and on whether anything came before it. "  a b" becomes a text:s of 2, then "a", a
    // plain space and "b".
    QString result;
    int spaces = 0;
    // Writes the pending run of spaces and resets the count. It has to be called before any other
    // character is added and once more at the end, or spaces would be misplaced or lost.
    const auto flushSpaces = [&](bool atStart) {
        if (spaces == 0)
            return;
        int extra = spaces;
        // After other content the first space of a run can be a literal one, and the rest are
        // counted in text:s: three spaces give ' ' and a count of 2. At the start all three go
        // into the element, as a literal space there would be dropped.
        if (!atStart) {
            result += ' ';
            --extra;
        }
        if (extra > 0)
            result += QString("<text:s text:c=\"%1\"/>").arg(extra);
        spaces = 0;
    };
    // Means the start of this call's text, which need not be the start of a paragraph: odfBold("
    // b") after other text still writes its space as an element, with the same visible result.
    bool atStart = true;
    for (QChar character : text) {
        if (character == ' ') {
            ++spaces;
            continue;
        }
        flushSpaces(atStart);
        atStart = false;
        // Tabs and line feeds also end a run of spaces, since the flush above comes first.
        // Escaping one character at a time is enough, as each entity replaces a single character.
        if (character == '\t')
            result += "<text:tab/>";
        else if (character == '\n')
            result += "<text:line-break/>";
        else
            result += escaped(QString(character));
    }
    // Writes trailing spaces, which no later character would flush. For a text of spaces alone
    // atStart is still true, so the whole run becomes one text:s.
    flushSpaces(atStart);
    return result;
}

QString odfBold(const QString& text)
{
    // "Bold" is an automatic style that makeDocument defines; the two names have to change
    // together. The text is escaped here, so ready-made XML cannot be nested in it.
    return "<text:span text:style-name=\"Bold\">" + odfText(text) + "</text:span>";
}

QString odfSubscript(const QString& text)
{
    // "Sub" is likewise defined in makeDocument: lowered text at 58% of the size.
    return "<text:span text:style-name=\"Sub\">" + odfText(text) + "</text:span>";
}

namespace {

// Draws a plain red PNG in memory and embeds it as base64, so the document needs no file beside
// it. `anchor` is an ODF anchor type, "as-char" or "paragraph" from the callers here.
QString picture(const char* anchor, int widthPx, int heightPx)
{
    QImage image(widthPx, heightPx, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    // QImage::save writes to a device, which has to be open for writing first.
    buffer.open(QIODevice::WriteOnly);
    // A width or height of zero makes a null image, which cannot be saved and so ends in this
    // exception.
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode the test picture");
    // Converts at 96 pixels to the inch, 2.54 cm: 48 pixels give "1.270cm" and 16 give "0.423cm".
    // QString::number writes a point as decimal separator whatever the locale, as XML needs.
    const auto centimetres = [](int pixels) { return QString::number(pixels * 2.54 / 96.0, 'f', 3) + "cm"; };
    return QString("<draw:frame text:anchor-type=\"%1\" svg:width=\"%2\" svg:height=\"%3\" "
                   "draw:z-index=\"0\">"
                   "<draw:image><office:binary-data>%4</office:binary-data></draw:image></draw:frame>")
        .arg(QString::fromLatin1(anchor), centimetres(widthPx), centimetres(heightPx),
             QString::fromLatin1(png.toBase64()));
}

// Shared by insertions and deletions, so all recorded changes carry the same author and time, and
// the XML does not vary from run to run.
const QString ChangeInfo = QStringLiteral("<office:change-info><dc:creator>Reviewer</dc:creator>"
                                          "<dc:date>2026-01-01T10:00:00</dc:date></office:change-info>");

} // namespace

QString odfInlinePicture(int widthPx, int heightPx)
{
    return picture("as-char", widthPx, heightPx);
}

QString odfFloatingPicture(int widthPx, int heightPx)
{
    return picture("paragraph", widthPx, heightPx);
}

QString odfLinkedPicture(const QString& address, int widthPx, int heightPx)
{
    // The size is converted as in picture(). The address is filled in last on purpose: arg()
    // replaces the lowest placeholder left, so a percent-encoded address such as "a%20b" put in
    // earlier would itself be taken for one. Escaping turns the & of a query string into an
    // entity.
    return QString("<draw:frame text:anchor-type=\"as-char\" svg:width=\"%1cm\" svg:height=\"%2cm\" "
                   "draw:z-index=\"0\"><draw:image xlink:href=\"%3\" xlink:type=\"simple\" "
                   "xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>")
        .arg(widthPx * 2.54 / 96.0, 0, 'f', 3)
        .arg(heightPx * 2.54 / 96.0, 0, 'f', 3)
        .arg(escaped(address));
}

namespace {

// The MathML tree is x = 2 for every formula; the caller's formula stands in the StarMath
// annotation. The frame has a fixed 1.5 by 0.6 cm, whatever the formula's length.
// `frameAttributes` goes in as it is and must carry the anchor type.
QString formula(const QString& frameAttributes, const QString& starMath)
{
    return "<draw:frame " + frameAttributes +
           " svg:width=\"1.5cm\" svg:height=\"0.6cm\" draw:z-index=\"0\"><draw:object><math:math>"
           "<math:semantics><math:mrow><math:mi>x</math:mi><math:mo>=</math:mo><math:mn>2</math:mn></"
           "math:mrow>"
           "<math:annotation math:encoding=\"StarMath 5.0\">" +
           starMath.toHtmlEscaped() +
           "</math:annotation></math:semantics></math:math></draw:object></draw:frame>";
}

} // namespace

QString odfFormula(const QString& starMath)
{
    return formula("text:anchor-type=\"as-char\"", starMath);
}

QString odfFloatingFormula(const QString& starMath, bool centred)
{
    // The centred form needs no coordinates, as its style centres it across the paragraph and
    // forbids text at its sides. The other one has an explicit svg:x of 5cm, which its style
    // measures from the paragraph.
    return centred ? formula("text:anchor-type=\"paragraph\" draw:style-name=\"CentredOnItsLine\"", starMath)
                   : formula("text:anchor-type=\"char\" draw:style-name=\"BesideTheText\" svg:x=\"5cm\" "
                             "svg:y=\"0cm\"",
                             starMath);
}

QString odfNumberedList(const QStringList& items, const QString& style, int start)
{
    // The style name is not escaped and has to be one of the list styles that makeDocument
    // defines, "Numbered" or "NumberedFromTen".
    QString list = "<text:list text:style-name=\"" + style + "\">";
    for (const QString& item : items) {
        list += item == items.first() && start != 1
                    ? QString("<text:list-item text:start-value=\"%1\">").arg(start)
                    : QString("<text:list-item>");
        list += odfParagraph(odfText(item)) + "</text:list-item>";
    }
    return list + "</text:list>";
}

QString odfCaptionedPicture(int widthPx, int heightPx, const QString& caption)
{
    // The outer frame gets the picture's own width by the same conversion as in picture(), and no
    // height: the text box grows with the picture and its caption.
    const QString width = QString::number(widthPx * 2.54 / 96.0, 'f', 3) + "cm";
    QString inner = picture("as-char", widthPx, heightPx);
    // Adds the caption style and relative size to the frame that picture() made. This relies on
    // its XML starting with exactly "<draw:frame "; if that opening changes, nothing is replaced
    // and no error is raised. Base64 data has no "<", so the match cannot fall inside the picture.
    inner.replace("<draw:frame ", "<draw:frame draw:style-name=\"CaptionPicture\" style:rel-width=\"100%\" "
                                  "style:rel-height=\"scale\" ");
    return QString("<draw:frame draw:style-name=\"CaptionFrame\" draw:name=\"Frame1\" "
                   "text:anchor-type=\"paragraph\" svg:width=\"%1\" draw:z-index=\"1\">"
                   "<draw:text-box><text:p>%2<text:line-break/>%3</text:p></draw:text-box></draw:frame>")
        .arg(width, inner, odfText(caption));
}

QString odfTextFrame(const QString& anchor, const QString& innerXml)
{
    // Kept across calls, so that several frames in one document get different names: TextFrame1,
    // TextFrame2 and so on. The number therefore depends on the calls made earlier in the process.
    static int count = 0;
    // The number is filled in first, then anchor and content in one arg() call, which does not
    // search the inserted strings for placeholders. A "%1" inside `innerXml` thus survives.
    return QString(
               "<draw:frame draw:style-name=\"BelowItsLine\" draw:name=\"TextFrame%1\" "
               "text:anchor-type=\"%2\" svg:x=\"8cm\" svg:y=\"1.5cm\" svg:width=\"5cm\" "
               "draw:z-index=\"2\"><draw:text-box fo:min-height=\"0.5cm\">%3</draw:text-box></draw:frame>")
        .arg(++count)
        .arg(anchor, innerXml);
}

QString odfShape(const QString& text)
{
    // The path runs round the corners of its own 21600 by 21600 view box, which is stretched to
    // the shape's 3 by 1 cm.
    return "<draw:custom-shape draw:style-name=\"FilledShape\" text:anchor-type=\"char\" svg:x=\"6cm\" "
           "svg:y=\"0cm\" svg:width=\"3cm\" svg:height=\"1cm\" draw:z-index=\"3\">" +
           odfParagraph(odfText(text)) +
           "<draw:enhanced-geometry draw:type=\"rectangle\" svg:viewBox=\"0 0 21600 21600\" "
           "draw:enhanced-path=\"M 0 0 L 21600 0 21600 21600 0 21600 Z N\"/></draw:custom-shape>";
}

QString odfChapterNumbering()
{
    // "_20_" is ODF's encoding of a space in a style name, so Heading_20_1 is shown as "Heading
    // 1". The default outline level ties each heading style to its numbering level, and
    // display-levels 2 puts the chapter's number before the section's.
    return QString::fromUtf8(
        "<text:outline-style style:name=\"Outline\">"
        "<text:outline-level-style text:level=\"1\" style:num-prefix=\"Глава \" style:num-format=\"1\">"
        "<style:list-level-properties/></text:outline-level-style>"
        "<text:outline-level-style text:level=\"2\" style:num-format=\"1\" text:display-levels=\"2\">"
        "<style:list-level-properties/></text:outline-level-style></text:outline-style>"
        "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" "
        "style:family=\"paragraph\" "
        "style:default-outline-level=\"1\"><style:text-properties fo:font-size=\"16pt\" "
        "fo:font-weight=\"bold\"/></style:style>"
        "<style:style style:name=\"Heading_20_2\" style:display-name=\"Heading 2\" "
        "style:family=\"paragraph\" "
        "style:default-outline-level=\"2\"><style:text-properties fo:font-size=\"14pt\" "
        "fo:font-weight=\"bold\"/></style:style>");
}

QString odfHeading(int level, const QString& text)
{
    // Both %1 take the level, as arg() replaces all occurrences of the same placeholder. The text
    // is joined on afterwards, so its percent signs are left alone. Styles exist for levels 1 and
    // 2.
    return QString("<text:h text:style-name=\"Heading_20_%1\" text:outline-level=\"%1\">").arg(level) +
           odfText(text) + "</text:h>";
}

QString odfRightToLeftParagraph(const QString& text)
{
    return "<text:p text:style-name=\"RightToLeft\">" + odfText(text) + "</text:p>";
}

QString odfInFont(const QString& font, const QString& text)
{
    // `font` is used as a style name, not as a font family, so it works for the two fonts that
    // makeDocument has a style for. Both styles set the x-symbol charset, which marks the font as
    // one of symbols.
    return "<text:span text:style-name=\"" + font + "\">" + odfText(text) + "</text:span>";
}

QString odfComment(const QString& text)
{
    return "<office:annotation><dc:creator>Reviewer</dc:creator><dc:date>2026-01-01T10:00:00</dc:date>" +
           odfParagraph(odfText(text)) + "</office:annotation>";
}

QString odfCommentOver(const QString& innerXml, const QString& text)
{
    // The name joins the annotation to its end mark. Counting across calls keeps names distinct,
    // so two comments in one body cannot take each other's end.
    static int count = 0;
    const QString name = QString("comment%1").arg(++count);
    return "<office:annotation office:name=\"" + name +
           "\"><dc:creator>Reviewer</dc:creator><dc:date>2026-01-01T10:00:00</dc:date>" +
           odfParagraph(odfText(text)) + "</office:annotation>" + innerXml +
           "<office:annotation-end office:name=\"" + name + "\"/>";
}

QString odfUnknownField(const QString& code, const QString& resultXml)
{
    static int count = 0;
    // The code is escaped because it stands in an attribute, where the quotes of a field code
    // would end the value early. The result is XML and goes in between the two marks as it is.
    return QString("<field:fieldmark-start text:name=\"__Fieldmark__%1\" "
                   "field:type=\"vnd.oasis.opendocument.field.UNHANDLED\"><field:param "
                   "field:name=\"vnd.oasis.opendocument.field.code\" field:value=\"%2\"/>"
                   "</field:fieldmark-start>%3<field:fieldmark-end/>")
        .arg(++count)
        .arg(code.toHtmlEscaped(), resultXml);
}

QString odfDate()
{
    // The text inside is the field's stored value; the field is not marked as fixed.
    return "<text:date>01.01.2026</text:date>";
}

QString odfFootnote(const QString& text)
{
    return odfFootnoteHolding(odfParagraph(odfText(text)));
}

QString odfFootnoteHolding(const QString& paragraphsXml)
{
    // Gives each note an id of its own within the process. The citation is written as 1 in every
    // note, so the id is what tells notes apart in the XML. odfFootnote comes through here too and
    // shares the count.
    static int count = 0;
    ++count;
    return QString("<text:note text:id=\"ftn%1\" text:note-class=\"footnote\"><text:note-citation>1"
                   "</text:note-citation><text:note-body>%2</text:note-body></text:note>")
        .arg(count)
        .arg(paragraphsXml);
}

QString odfPageNumber()
{
    return "<text:page-number text:select-page=\"current\">1</text:page-number>";
}

QString odfTrackedChanges(const QList<OdfChange>& changes)
{
    // Writes one region per change. A region's id must be the one passed to odfDeletedHere or
    // odfInserted in the body, and ids must differ within a document. They are not escaped, so
    // plain names are needed.
    QString result = "<text:tracked-changes>";
    for (const OdfChange& change : changes) {
        result += "<text:changed-region text:id=\"" + change.id + "\">";
        // A deletion holds the removed paragraphs here, as they are no longer in the body. For an
        // insertion deletedXml is ignored, since the new text stands in the body.
        result += change.deletion ? "<text:deletion>" + ChangeInfo + change.deletedXml + "</text:deletion>"
                                  : "<text:insertion>" + ChangeInfo + "</text:insertion>";
        result += "</text:changed-region>";
    }
    return result + "</text:tracked-changes>";
}

QString odfDeletedHere(const QString& id)
{
    // An empty element, because a deletion covers no text in the body: it just marks where the
    // text had been.
    return "<text:change text:change-id=\"" + id + "\"/>";
}

QString odfInserted(const QString& id, const QString& innerXml)
{
    // Both marks carry the same id, and `innerXml` stays in the body between them as ordinary
    // content.
    return "<text:change-start text:change-id=\"" + id + "\"/>" + innerXml +
           "<text:change-end text:change-id=\"" + id + "\"/>";
}

QString odfTable(const QList<QStringList>& rows)
{
    // The widest row sets the width, and starting at 1 keeps the column count valid when there are
    // no rows or only empty ones.
    qsizetype columns = 1;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    QString result =
        QString("<table:table><table:table-column table:number-columns-repeated=\"%1\"/>").arg(columns);
    for (const QStringList& row : rows) {
        result += "<table:table-row>";
        for (qsizetype column = 0; column < columns; ++column) {
            // Short rows are filled with empty cells: with rows of 3 and 1 texts, the second gets
            // two blank cells, so every row has 3.
            const QString text = column < row.size() ? row[column] : QString();
            result += "<table:table-cell office:value-type=\"string\">" + odfParagraph(odfText(text)) +
                      "</table:table-cell>";
        }
        result += "</table:table-row>";
    }
    return result + "</table:table>";
}

QString odfTableOfCells(const QList<QList<QString>>& rows)
{
    // The first row sets the width for the table, so cells beyond it in later rows would not be
    // written.
    const qsizetype columns = rows.isEmpty() ? 1 : rows.first().size();
    QString result =
        QString("<table:table><table:table-column table:number-columns-repeated=\"%1\"/>").arg(columns);
    for (qsizetype row = 0; row < rows.size(); ++row) {
        result += "<table:table-row>";
        for (qsizetype column = 0; column < columns; ++column) {
            // value() gives a null string for a missing column, so a short row counts as covered
            // there. Null and empty differ: an empty but non-null string makes a real cell with no
            // content.
            const QString cell = rows[row].value(column);
            if (cell.isNull()) {
                result += "<table:covered-table-cell/>";
                continue;
            }
            // Counts the null cells directly below to learn how far this one reaches down. With a
            // column of "a", null, null, "b" the first cell spans 3 rows, the next two are written
            // as covered, and "b" spans 1 and gets no attribute.
            int spanned = 1;
            while (row + spanned < rows.size() && rows[row + spanned].value(column).isNull())
                ++spanned;
            result += "<table:table-cell office:value-type=\"string\"" +
                      (spanned > 1 ? QString(" table:number-rows-spanned=\"%1\"").arg(spanned) : QString()) +
                      ">" + cell + "</table:table-cell>";
        }
        result += "</table:table-row>";
    }
    return result + "</table:table>";
}

QString odfSectionInTwoColumns(const QString& innerXml)
{
    static int count = 0;
    // The section names are numbered across calls, so several sections in one document do not
    // share a name. The columns come from the TwoColumns style in makeDocument.
    return QString("<text:section text:style-name=\"TwoColumns\" text:name=\"Columns%1\">").arg(++count) +
           innerXml + "</text:section>";
}

QString odfChart(const QList<double>& values)
{
    QString rows;
    // Each value becomes a row of the chart's own table: its position from 1 as the label in
    // column A, the value in column B. %2 occurs twice, as the stored number and as the text
    // shown.
    for (qsizetype index = 0; index < values.size(); ++index)
        rows +=
            QString("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                    "</table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"%2\">"
                    "<text:p>%2</text:p></table:table-cell></table:table-row>")
                .arg(index + 1)
                .arg(values[index]);
    // The last table row in use, one more than the number of values because row 1 holds the
    // header. Three values occupy rows 2 to 4, so the ranges end at $A$4 and $B$4.
    const QString last = QString::number(values.size() + 1);
    // The chart is a whole ODF document nested in the frame. It declares no namespaces and relies
    // on those of makeDocument's root. The cell ranges must agree with the table further down:
    // labels in column A, values in column B, the series name in B1.
    return "<draw:frame text:anchor-type=\"as-char\" svg:width=\"8cm\" svg:height=\"5cm\" draw:z-index=\"0\">"
           "<draw:object><office:document office:version=\"1.2\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.chart\"><office:body><office:chart>"
           "<chart:chart svg:width=\"8cm\" svg:height=\"5cm\" chart:class=\"chart:bar\">"
           "<chart:plot-area table:cell-range-address=\"local-table.$A$1:.$B$" +
           last +
           "\" chart:data-source-has-labels=\"both\">"
           "<chart:axis chart:dimension=\"x\" chart:name=\"primary-x\"><chart:categories "
           "table:cell-range-address=\"local-table.$A$2:.$A$" +
           last +
           "\"/></chart:axis><chart:axis chart:dimension=\"y\" chart:name=\"primary-y\"/>"
           "<chart:series chart:values-cell-range-address=\"local-table.$B$2:.$B$" +
           last +
           "\" chart:label-cell-address=\"local-table.$B$1\" chart:class=\"chart:bar\"/>"
           "</chart:plot-area><table:table table:name=\"local-table\">"
           "<table:table-header-columns><table:table-column/></table:table-header-columns>"
           "<table:table-columns><table:table-column/></table:table-columns>"
           "<table:table-header-rows><table:table-row><table:table-cell><text:p/></table:table-cell>"
           "<table:table-cell office:value-type=\"string\"><text:p>Ряд</text:p></table:table-cell>"
           "</table:table-row></table:table-header-rows><table:table-rows>" +
           rows +
           "</table:table-rows></table:table></chart:chart></office:chart></office:body></office:document>"
           "</draw:object></draw:frame>";
}

} // namespace testsupport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Real Word documents for the tests, made as the tests run by a private LibreOffice of this test process
// (started on first use, shut down when the process ends).
namespace testsupport {

// Writes `path` as a Word 97 .doc (a Word 2007 document when it ends with ".docx") made from the given
// flat-ODF body (the XML inside <office:text>, using the automatic styles of the snippets below), encrypted
// when `password` is not empty, with `odfFooter` (the XML inside <style:footer>) as the footer of every
// page when it is not empty.
void makeWordDocument(const QString& path, const QString& odfBody, const QString& password = {},
                      const QString& odfFooter = {});
// The same from plain paragraphs, one per element.
void makeWordDocument(const QString& path, const QStringList& paragraphs, const QString& password = {});
// The same body as an OpenDocument text (.odt), unencrypted.
void makeOpenDocument(const QString& path, const QString& odfBody);
// The same body in the format that the file's suffix names: ".odt", ".fodt" (the office's flat XML),
// ".rtf", else as makeWordDocument.
void makeDocumentAsNamed(const QString& path, const QString& odfBody);

// The same body in the format that the file's suffix names (".odt", ".docx", else ".doc"), with
// `odfStyles` (the XML inside <office:styles>) as the document's styles.
void makeDocumentWithStyles(const QString& path, const QString& odfStyles, const QString& odfBody);

// The body of a generated test of `questions` questions with 5 variants each, a picture in every
// question's text when `pictures`: for measuring what the size of a test costs.
QString odfGeneratedTest(int questions, bool pictures);

// Snippets for bodies. Texts are escaped here; innerXml is taken as it is.
QString odfParagraph(const QString& innerXml);
// Paragraphs of plain text, one per element.
QString odfParagraphs(const QStringList& texts);
QString odfText(const QString& text);
QString odfBold(const QString& text);
QString odfSubscript(const QString& text);
// An inline (as-character) PNG picture of the given size, embedded in the document.
QString odfInlinePicture(int widthPx = 16, int heightPx = 16);
// The same picture floating: anchored to its paragraph, with the text wrapped around it.
QString odfFloatingPicture(int widthPx = 16, int heightPx = 16);
// A picture anchored as a character that the document links to at `address` (a web address, a file's)
// instead of holding it.
QString odfLinkedPicture(const QString& address, int widthPx = 96, int heightPx = 48);
// A formula of the office's formula editor, written `starMath` in its own language, in the line. Saved as
// .docx it becomes one of Word's equations; saved as .doc, an old equation object.
QString odfFormula(const QString& starMath = "x = 2");
// The same floating: beside the text, anchored at this character and placed 5 cm from the paragraph's left,
// or `centred` on a line of its own, anchored to the paragraph.
QString odfFloatingFormula(const QString& starMath, bool centred);
// Paragraphs numbered by the word processor, one per item: "1.", "2.", ... by the list style "Numbered",
// "10.", "11.", ... by "NumberedFromTen"; the first item numbered `start` when it is not 1.
QString odfNumberedList(const QStringList& items, const QString& style = "Numbered", int start = 1);
// A frame anchored to its paragraph, text wrapped beside it, holding a picture as wide as the frame and a
// caption under it, as the word processor's captions are made.
QString odfCaptionedPicture(int widthPx, int heightPx, const QString& caption);
// A bordered text frame 5 cm wide, anchored at this character (`anchor` "char") or to its paragraph
// ("paragraph"), drawn 1.5 cm below its anchor's line and 8 cm from the paragraph's left, over the
// paragraphs that follow, holding `innerXml` (paragraphs, or a table).
QString odfTextFrame(const QString& anchor, const QString& innerXml);
// A filled rectangle holding `text`, anchored at this character and drawn 6 cm from the paragraph's left.
QString odfShape(const QString& text);
// Styles (for makeDocumentWithStyles) that number headings by the document's outline numbering: level 1
// "Глава 1", "Глава 2", ..., level 2 "1.1", "1.2", ...
QString odfChapterNumbering();
// A heading of `level` (1 or 2) in the styles of odfChapterNumbering.
QString odfHeading(int level, const QString& text);
// A paragraph written right to left.
QString odfRightToLeftParagraph(const QString& text);
// Text in the font "Symbol" or "Wingdings", as the word processor's inserted symbols are.
QString odfInFont(const QString& font, const QString& text);
// A reviewer's comment anchored at this point.
QString odfComment(const QString& text);
// A reviewer's comment over a stretch of the body: text, a picture, fields.
QString odfCommentOver(const QString& innerXml, const QString& text);
// A field the word processor keeps only as its code and its result, as Word's own fields come.
QString odfUnknownField(const QString& code, const QString& resultXml);
// Today's date, a field.
QString odfDate();
// A footnote whose citation stands at this point.
QString odfFootnote(const QString& text);
// The same whose note holds `paragraphsXml` as it is: paragraphs with formulas, pictures, bold text.
QString odfFootnoteHolding(const QString& paragraphsXml);
// The current page's number, a field.
QString odfPageNumber();

// Recorded changes, not yet accepted. The body starts with odfTrackedChanges of the regions, and marks each
// region: a deletion at the point where its text was, an insertion around the inserted text.
struct OdfChange
{
    QString id;
    bool deletion = false;
    QString deletedXml; // paragraphs, for a deletion
};
QString odfTrackedChanges(const QList<OdfChange>& changes);
QString odfDeletedHere(const QString& id);
QString odfInserted(const QString& id, const QString& innerXml);
// A table with one row per element, each cell holding one paragraph of plain text.
QString odfTable(const QList<QStringList>& rows);
// A table of cells holding the given XML as it is (paragraphs), one row per element, every row as wide; a
// null cell is covered by the cell above it, which spans down over it, as a vertical merge does.
QString odfTableOfCells(const QList<QList<QString>>& rows);
// A section of the document whose text runs in two columns, holding the given XML (paragraphs, tables).
QString odfSectionInTwoColumns(const QString& innerXml);
// A bar chart of `values` (one series, one bar per value), the office's own chart object anchored as a
// character, with no picture of it stored beside it.
QString odfChart(const QList<double>& values);

} // namespace testsupport

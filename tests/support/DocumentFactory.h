#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Real Word documents for the tests, made as the tests run by a private LibreOffice of this test process
// (started on first use, shut down when the process ends).
namespace testsupport {

// Writes `path` as a Word 97 .doc made from the given flat-ODF body (the XML inside <office:text>, using
// the automatic styles "Bold" and "Sub"), encrypted when `password` is not empty.
void makeWordDocument(const QString& path, const QString& odfBody, const QString& password = {});
// The same from plain paragraphs, one per element.
void makeWordDocument(const QString& path, const QStringList& paragraphs, const QString& password = {});

// Snippets for bodies. Texts are escaped here; innerXml is taken as it is.
QString odfParagraph(const QString& innerXml);
QString odfText(const QString& text);
QString odfBold(const QString& text);
QString odfSubscript(const QString& text);
// An inline (as-character) PNG picture of the given size, embedded in the document.
QString odfInlinePicture(int widthPx = 16, int heightPx = 16);
// A table with one row per element, each cell holding one paragraph of plain text.
QString odfTable(const QList<QStringList>& rows);

} // namespace testsupport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "docserver/DocumentServerError.h"

// One entry of the active document's word list: a word with its trailing blanks, a run of punctuation
// ("!!", "**"), a paragraph mark, or an inline object. Start and End are the document's own character
// positions, so that SelectionSetRange(Start of word a, End of word b) selects exactly words a to b.
struct TWordRange
{
    QString Text;
    int32_t Start = 0;
    int32_t End = 0;
};

// A stretch of text set above the line (a superscript, Raised) or below it (a subscript): [Start, End).
struct TScriptStretch
{
    int32_t Start = 0;
    int32_t End = 0;
    bool Raised = false;
};

// What the plain text of a selection flattens, for the teacher's listing: the formulas that it leaves out,
// and the table cells that it runs together. Offsets are into what SelectionText returns.
struct TSelectionLayout
{
    // A formula of the office's formula editor (a Word equation becomes one on load) that stood before
    // the character at Offset, with its text in the editor's own language, StarMath ("x^2 + 1"); empty
    // when the document keeps none.
    struct Formula
    {
        int32_t Offset = 0;
        QString Text;
    };
    // A table cell's text [Start, End), End being the offset of the mark that closes the cell; EndsRow for
    // the last cell of its row. A table inside a cell lists its cells after the cell that holds it.
    struct Cell
    {
        int32_t Start = 0;
        int32_t End = 0;
        bool EndsRow = false;
    };
    std::vector<Formula> Formulas;
    std::vector<Cell> Cells;
};

// A picture that a document links to instead of holding it: its name, the last part of its address
// ("x.png"), and the address as the document gives it ("http://example.org/x.png", "file:///tmp/x.png").
struct TLinkedPicture
{
    QString Name;
    QString Address;
};

// One cell of a table written as a spreadsheet: a number where Number is given (a spreadsheet sums and sorts
// it, and shows it with the desktop's decimal separator), else the text.
struct TSpreadsheetCell
{
    QString Text;
    std::optional<double> Number;
};

enum class TSpreadsheetFormat
{
    Xlsx, // Office Open XML, for Excel and every other spreadsheet
    Ods,  // OpenDocument
};

// The document server as the program drives it: the few operations of the word processor's object model
// that the program uses, each synchronous. Every failed call throws DocumentServerError; no call hangs.
//
// Documents are listed newest first: after OpenOld and then AddOld, document 1 is the new one and 2 the
// opened one. Words and Selection act on the active document.
class TWordApplication
{
public:
    virtual ~TWordApplication() = default;

    // Starts a private, hidden instance that quits when the connection closes.
    virtual void Connect() = 0;
    // Closes what is open and ends the instance; safe to call when not connected.
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;

    // Application.Visible
    virtual void SetVisible(bool visible) = 0;

    // Documents.OpenOld(FileName, PasswordDocument): opens read-only and hidden; the document becomes active.
    // A protected document that the password given, or none, does not open fails as WrongPassword.
    virtual void DocumentsOpenOld(const QString& fileName, const QString& passwordDocument) = 0;
    // Documents.AddOld: a new empty document, active and first in the list.
    virtual void DocumentsAddOld() = 0;
    virtual int32_t DocumentsCount() = 0;
    // Documents.Item(index).Activate, index from 1.
    virtual void DocumentsItemActivate(int32_t index) = 0;

    // The open reads a document as it prints: its recorded changes accepted and its comments removed, in
    // the loaded copy only. This is how many recorded changes the open of the active document accepted
    // (ActiveDocument.Revisions.Count as the file holds them).
    virtual int32_t ActiveDocumentAcceptedRevisions() = 0;
    // Beyond the object model, for the teacher's checker: how many equations the office loaded from the
    // active document (its own formulas and Word's equation objects), to compare with what the file holds;
    // -1 from a server that cannot tell.
    virtual int32_t ActiveDocumentEquations() { return -1; }
    // Beyond the object model, for the teacher's checker: the pictures of the active document that its
    // file links to, each of which the pages show as a missing picture with its name, since a test shows
    // only what it holds. A server that cannot tell gives none.
    virtual std::vector<TLinkedPicture> ActiveDocumentLinkedPictures() { return {}; }

    // ActiveDocument.Words.Count and ActiveDocument.Words.Item(n).Range, n from 1.
    virtual int32_t WordsCount() = 0;
    virtual TWordRange WordsItem(int32_t n) = 0;

    virtual void SelectionSetRange(int32_t start, int32_t end) = 0;
    // Plain text of the selection, paragraph marks as carriage returns.
    virtual QString SelectionText() = 0;
    // Beyond the object model, for the teacher's listing, where "c2 = a12" would misread "c²": the
    // superscripts and subscripts of the selection's plain text, as offsets into what SelectionText returns.
    // A server that cannot tell them gives none.
    virtual std::vector<TScriptStretch> SelectionScripts() { return {}; }
    // Beyond the object model, for the teacher's listing, where a formula variant would read as blank and
    // a table as a column of words: the selection's formulas and table cells. A server that cannot tell
    // them gives none.
    virtual TSelectionLayout SelectionLayout() { return {}; }
    // Copy and Paste move content with its formatting, pictures and tables between the server's own
    // documents; the desktop clipboard is not touched.
    virtual void SelectionCopy() = 0;
    virtual void SelectionPaste() = 0;
    // Direction 0 collapses to the selection's end.
    virtual void SelectionCollapse(int32_t direction) = 0;
    // Typed at the caret, which ends up after the text; "\r" makes a new paragraph.
    virtual void SelectionTypeText(const QString& text) = 0;
    // Added after the selection, which grows to include it.
    virtual void SelectionInsertAfter(const QString& text) = 0;

    // Application.ScreenUpdating: while false, the documents added are not laid out as they fill, until a
    // call needs their pages (ActiveDocumentPageCount, a save) or it is true again; many pastes into many
    // documents go faster so. A server that lays out nothing ignores it.
    virtual void SetScreenUpdating(bool updating) { (void)updating; }

    // For printed papers, whose text runs on at the document's end:
    // Selection.InsertBreak(wdPageBreak): a new paragraph at the caret that starts a new page, the caret in
    // it.
    virtual void SelectionInsertBreak(int32_t type)
    {
        throw DocumentServerError(
            QStringLiteral("This document server inserts no breaks (type %1)").arg(type));
    }
    // ActiveDocument.Tables.Add at the caret, filled: one row per element of `rows`, each cell's plain text
    // in `fontPoints` points (0: the document's own size); the caret then stands after the table, at the
    // document's end.
    virtual void SelectionInsertTable(const std::vector<QStringList>& rows, double fontPoints)
    {
        (void)fontPoints;
        throw DocumentServerError(
            QStringLiteral("This document server inserts no tables (%1 rows)").arg(rows.size()));
    }
    // Selection.InsertFile(FileName): the whole of a document the server saved (an ODF text) inserted at
    // the caret, the caret then at the document's end.
    virtual void SelectionInsertFile(const QString& fileName)
    {
        throw DocumentServerError(QStringLiteral("This document server inserts no files (%1)").arg(fileName));
    }
    // ActiveDocument.ComputeStatistics(wdStatisticPages): the pages of the active document as laid out.
    virtual int32_t ActiveDocumentPageCount()
    {
        throw DocumentServerError(QStringLiteral("This document server counts no pages"));
    }

    // ActiveDocument.SaveAs(FileName, FileFormat): format 8 writes an HTML page, pictures as files beside it;
    // wdFormatPDF a PDF as printed, wdFormatOpenDocumentText an ODF text document.
    virtual void ActiveDocumentSaveAs(const QString& fileName, int32_t fileFormat) = 0;
    // ActiveDocument.Close(SaveChanges): the document opened before it becomes active.
    virtual void ActiveDocumentClose(bool saveChanges) = 0;

    // Beyond the object model, for the teacher's desk: writes `rows` (the first being the header) to
    // `fileName` as a spreadsheet of one sheet in `format`, through the office's own spreadsheet filters, and
    // leaves nothing open. Needs a connection; a server without a spreadsheet fails.
    virtual void SaveTableAsSpreadsheet(const std::vector<std::vector<TSpreadsheetCell>>& rows,
                                        const QString& fileName, TSpreadsheetFormat format)
    {
        (void)rows;
        (void)format;
        throw DocumentServerError(QString::fromUtf8("Не удалось сохранить таблицу в файл «%1»: сервер "
                                                    "документов не пишет таблиц")
                                      .arg(fileName));
    }

    // Beyond the object model, for the learner's waiting time: gets the document last closed unchanged ready
    // for the pages built from it. The program makes it on the office's thread, so that only the calls after
    // it wait for it; BackgroundWorkRunning says whether a server that does it on a thread of its own still
    // runs it (the LibreOffice backend does it within the call). A server with nothing to get ready does
    // nothing.
    virtual void PrepareForPagesInBackground() {}
    virtual bool BackgroundWorkRunning() const { return false; }

    // The one call that may come from another thread while a call runs on the server's own: the instance
    // is ended, so that the call under way fails at once, and the next Connect or DocumentsOpenOld starts
    // a new one. A server whose calls cannot hang does nothing.
    virtual void AbandonCall() {}
};

// The document format code of an HTML page for ActiveDocumentSaveAs.
inline constexpr int32_t wdFormatHTML = 8;
inline constexpr int32_t wdFormatPDF = 17;
inline constexpr int32_t wdFormatOpenDocumentText = 23;
// The break type of SelectionInsertBreak.
inline constexpr int32_t wdPageBreak = 7;

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include <QString>

#include "docserver/LibreOfficeSettings.h"
#include "docserver/WordUnit.h"

// How a document's characters were read (see ActiveDocumentTextReading).
enum class TTextReading
{
    PlainText,
    FlatOdf,
    PortionByPortion
};

// The document server over a private LibreOffice Writer, driven over UNO through a local pipe.
//
// Connect starts a new instance with a profile of its own below the settings' profileParent: headless,
// invisible, accepting only on a pipe with a random name. Disconnect (and the destructor) closes the
// documents, ends the instance and removes the profile. Documents open hidden and read-only, never running
// macros or updating links; out of sight, a document is loaded without a view until a page needs one, so
// that reading it costs no layout. Calls are taken one at a time, on the caller's thread: the backend has
// none of its own but the call watchdog's. An office that dies or stops answering (a call that takes longer
// than callTimeoutMs ends it) makes the call fail; the next Connect or DocumentsOpenOld starts a new
// instance.
//
// Every failure throws DocumentServerError with its kind, the call that failed and the facts (the file, the
// office's own message); a protected document that the password given (or none) did not open is of the kind
// WrongPassword (PasswordNeeded without one).
class TLibreOfficeWordApplication : public TWordApplication
{
public:
    explicit TLibreOfficeWordApplication(TLibreOfficeSettings settings);
    ~TLibreOfficeWordApplication() override;
    TLibreOfficeWordApplication(const TLibreOfficeWordApplication&) = delete;
    TLibreOfficeWordApplication& operator=(const TLibreOfficeWordApplication&) = delete;

    void Connect() override;
    void Disconnect() override;
    bool IsConnected() const override;
    void SetVisible(bool visible) override;
    void DocumentsOpenOld(const QString& fileName, const QString& passwordDocument) override;
    void DocumentsAddOld() override;
    int32_t DocumentsCount() override;
    void DocumentsItemActivate(int32_t index) override;
    int32_t ActiveDocumentAcceptedRevisions() override;
    int32_t ActiveDocumentEquations() override;
    std::vector<TLinkedPicture> ActiveDocumentLinkedPictures() override;
    int32_t WordsCount() override;
    TWordRange WordsItem(int32_t n) override;
    void SelectionSetRange(int32_t start, int32_t end) override;
    QString SelectionText() override;
    std::vector<TScriptStretch> SelectionScripts() override;
    TSelectionLayout SelectionLayout() override;
    void SelectionCopy() override;
    void SelectionPaste() override;
    void SelectionCollapse(int32_t direction) override;
    void SelectionTypeText(const QString& text) override;
    void SelectionInsertAfter(const QString& text) override;
    void SetScreenUpdating(bool updating) override;
    void SelectionInsertBreak(int32_t type) override;
    void SelectionInsertTable(const std::vector<QStringList>& rows, double fontPoints) override;
    void SelectionInsertFile(const QString& fileName) override;
    int32_t ActiveDocumentPageCount() override;
    void ActiveDocumentSaveAs(const QString& fileName, int32_t fileFormat) override;
    void ActiveDocumentClose(bool saveChanges) override;
    // Makes the view of the document kept for its next opening, which lays the document out, before it
    // returns, as every call does: the program makes it on the office's thread (TDocumentServerWorker),
    // in the learner's waiting time, and the calls posted after it wait in the worker's queue.
    void PrepareForPagesInBackground() override;
    // A new hidden spreadsheet of the office, its cells given in one call, stored and closed.
    void SaveTableAsSpreadsheet(const std::vector<std::vector<TSpreadsheetCell>>& rows,
                                const QString& fileName, TSpreadsheetFormat format) override;
    // Kills the office as the call watchdog does when a call overruns.
    void AbandonCall() override;

    // Beyond the word processor's object model, for the tests alone, which make their documents with it in
    // each format the program reads, protected by a password or not, and compare pages with the office's
    // own export; the program never writes a document this way. Opens `sourceFile` (any format the
    // office reads), writes it with the office's export filter `filterName` to `targetFile`, encrypted
    // with `password` when it is not empty, and closes it. Needs a connection.
    void ConvertDocument(const QString& sourceFile, const QString& targetFile, const QString& filterName,
                         const QString& password = {});

    // How the active document's characters were read: from the office's plain-text export where that
    // writes the body position for position, else from its flat-ODF export where that can be followed,
    // else portion by portion. Each way is checked against the office's cursor before it is taken.
    TTextReading ActiveDocumentTextReading();

    // The text that the office's view selects for the range last set by position, the selection made
    // there first, its cursor moved as for every operation on the selection (from the nearest place known
    // in its text) or, with fromTextStart, from its text's start: for checking the one against the other.
    // SelectionText reads the same range from the document's characters, without a call.
    QString SelectionTextAsSelected(bool fromTextStart);
    // The process id of the running office, 0 when there is none; also its process group.
    int OfficeProcessId() const;
    // The socket the running office accepts on, empty when there is none.
    QString OfficePipeSocket() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include <QMap>
#include <QString>
#include <QStringList>

#include "docserver/WordUnit.h"

// A document server in memory that records every call, for the tests of the logic above it.
// A fake document is a list of word texts ("\r" is a paragraph mark); word n's positions are the sums of
// the lengths before it, so selections and copies work on the concatenated text. The scratch documents
// collect what is typed and pasted; SaveAs writes that content into a small HTML file.
class RecordingWordApplication : public TWordApplication
{
public:
    // Registers a document that DocumentsOpenOld can open. An empty password means unprotected: it opens
    // with any password, as a real unprotected document does. `acceptedRevisions` is how many recorded
    // changes its open reports as accepted.
    void addDocument(const QString& fileName, const QStringList& words, const QString& password = {},
                     int32_t acceptedRevisions = 0);

    // How many equations the office is to say it loaded from `fileName`; unknown (-1) unless set.
    void setLoadedEquations(const QString& fileName, int32_t equations);
    // The pictures that `fileName` is to link to; none unless set.
    void setLinkedPictures(const QString& fileName, const std::vector<TLinkedPicture>& pictures);
    // The formulas of `fileName`, in the formula editor's language: its first object mark (U+FFFC) is the
    // first of them, and so on; SelectionLayout gives those of the selection.
    void setFormulas(const QString& fileName, const QStringList& formulas);

    // The next call named `operation` (its number `occurrence` from now) throws DocumentServerError.
    void failOn(const QString& operation, int occurrence = 1, const QString& message = "injected failure");

    // The next call named `operation` waits, once recorded, until release() or AbandonCall(): a call that
    // takes as long as a test wants, made on the thread of the test's choice.
    void blockOn(const QString& operation);
    // Waits up to `timeoutMs` for the blocked call to be waiting; returns whether it is.
    bool waitUntilBlocked(int timeoutMs = 30000);
    // Lets the blocked call return as if nothing had happened.
    void release();
    // As the real server's: the blocked call fails, as when the office is killed.
    void AbandonCall() override;
    int abandonedCalls() const;

    // Every call so far, as "Operation(arg, ...)".
    const QStringList& calls() const { return calls_; }
    // The calls whose names are among `operations`, in order.
    QStringList callsNamed(const QStringList& operations) const;
    void clearCalls() { calls_.clear(); }

    // The content of the document saved last, and how many documents are open.
    QString lastSavedContent() const { return lastSaved_; }
    int openDocumentCount() const { return static_cast<int>(open_.size()); }

    void Connect() override;
    void Disconnect() override;
    bool IsConnected() const override { return connected_; }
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
    TSelectionLayout SelectionLayout() override;
    void SelectionCopy() override;
    void SelectionPaste() override;
    void SelectionCollapse(int32_t direction) override;
    void SelectionTypeText(const QString& text) override;
    void SelectionInsertAfter(const QString& text) override;
    // A break is a form feed in the text, a table its rows as lines of tab-separated cells, and the
    // pages are one more than the breaks.
    void SelectionInsertBreak(int32_t type) override;
    void SelectionInsertTable(const std::vector<QStringList>& rows, double fontPoints) override;
    // The text the file was saved with by this server.
    void SelectionInsertFile(const QString& fileName) override;
    int32_t ActiveDocumentPageCount() override;
    void ActiveDocumentSaveAs(const QString& fileName, int32_t fileFormat) override;
    // Records the call and writes the cells to the file as lines of tab-separated texts, a number as
    // QString::number writes it; a format name first ("xlsx", "ods").
    void SaveTableAsSpreadsheet(const std::vector<std::vector<TSpreadsheetCell>>& rows,
                                const QString& fileName, TSpreadsheetFormat format) override;
    void ActiveDocumentClose(bool saveChanges) override;

private:
    struct Document
    {
        QString name;
        QStringList words; // empty for a scratch document
        QString text;      // the words joined, or what was written into a scratch document
        int32_t selectionStart = 0;
        int32_t selectionEnd = 0;
        int32_t acceptedRevisions = 0;
    };
    struct RegisteredDocument
    {
        QStringList words;
        QString password;
        int32_t acceptedRevisions = 0;
    };

    void record(const QString& operation, const QStringList& arguments = {});
    Document& active();

    bool connected_ = false;
    std::map<QString, RegisteredDocument> registered_;
    std::map<QString, int32_t> loadedEquations_;
    std::map<QString, std::vector<TLinkedPicture>> linkedPictures_;
    std::map<QString, QStringList> formulas_;
    std::deque<Document> open_; // newest first
    int activeIndex_ = -1;      // index into open_
    QString clipboard_;
    QString lastSaved_;
    QMap<QString, QString> insertedFiles_; // the text each file was saved with
    QStringList calls_;
    struct Failure
    {
        QString operation;
        int remaining;
        QString message;
    };
    std::vector<Failure> failures_;

    void blockIfAsked(const QString& operation);
    mutable std::mutex blockMutex_;
    std::condition_variable blockChanged_;
    QString blockedOperation_;
    bool blocked_ = false;
    bool released_ = false;
    bool abandoned_ = false;
    int abandonedCalls_ = 0;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RecordingWordApplication.h"

#include <algorithm>

#include <QFile>

#include "docserver/WordItems.h"

// Plays a word processor in memory for tests. An office call first goes through record(), which
// logs it and may block it or make it throw, and then acts on plain-text documents. Opened
// documents stand newest first in open_, and activeIndex_ picks the one that the selection calls
// work on. For tests with two threads, blockOn() makes a call wait under blockMutex_ until another
// thread releases or abandons it. Saved texts are kept by file name, so that a later insert can
// find them.
void RecordingWordApplication::addDocument(const QString& fileName, const QStringList& words,
                                           const QString& password, int32_t acceptedRevisions)
{
    registered_[fileName] = RegisteredDocument{words, password, acceptedRevisions};
}

// `occurrence` counts matching calls from now on: 1 fails the next one, 2 lets one through first.
// A failure is used up once it has been thrown.
void RecordingWordApplication::failOn(const QString& operation, int occurrence, const QString& message)
{
    failures_.push_back(Failure{operation, occurrence, message});
}

QStringList RecordingWordApplication::callsNamed(const QStringList& operations) const
{
    QStringList result;
    for (const QString& call : calls_) {
        // Compares the whole name before the bracket: "SetVisible(true)" is found under
        // "SetVisible".
        if (operations.contains(call.section('(', 0, 0)))
            result << call;
    }
    return result;
}

// Arms one block and must run before the call it is meant for. The count of abandoned calls
// carries on from earlier blocks.
void RecordingWordApplication::blockOn(const QString& operation)
{
    std::lock_guard lock(blockMutex_);
    blockedOperation_ = operation;
    blocked_ = released_ = abandoned_ = false;
}

// Lets a test go on once the other thread really stands inside the blocked call; false means that
// this did not happen in time.
bool RecordingWordApplication::waitUntilBlocked(int timeoutMs)
{
    std::unique_lock lock(blockMutex_);
    return blockChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return blocked_; });
}

void RecordingWordApplication::release()
{
    {
        std::lock_guard lock(blockMutex_);
        // The flag stays set until the next blockOn(), so a release that comes before the call
        // lets that call pass without waiting.
        released_ = true;
    }
    blockChanged_.notify_all();
}

void RecordingWordApplication::AbandonCall()
{
    {
        std::lock_guard lock(blockMutex_);
        // With no call waiting there is nothing to abandon, and the count stays as it is.
        if (!blocked_)
            return;
        abandoned_ = true;
        ++abandonedCalls_;
    }
    blockChanged_.notify_all();
}

int RecordingWordApplication::abandonedCalls() const
{
    std::lock_guard lock(blockMutex_);
    return abandonedCalls_;
}

void RecordingWordApplication::blockIfAsked(const QString& operation)
{
    std::unique_lock lock(blockMutex_);
    if (blockedOperation_.isEmpty() || blockedOperation_ != operation)
        return;
    // Disarmed before the wait, so the next call of the same operation passes freely.
    blockedOperation_.clear();
    blocked_ = true;
    blockChanged_.notify_all();
    // Waiting gives up the mutex, which is what lets release() and AbandonCall() set their flags.
    // If both are set by the time this wakes, the abandonment wins.
    blockChanged_.wait(lock, [this] { return released_ || abandoned_; });
    blocked_ = false;
    if (abandoned_) {
        // The office is gone with whatever it had open.
        connected_ = false;
        open_.clear();
        activeIndex_ = -1;
        throw DocumentServerError("the office was ended during " + operation);
    }
}

void RecordingWordApplication::record(const QString& operation, const QStringList& arguments)
{
    // Logged before it can block or fail, so a test also sees the calls that never took effect.
    calls_ << operation + "(" + arguments.join(", ") + ")";
    blockIfAsked(operation);
    // A throw ends the loop, so entries further on do not count that call: with occurrences 1 and
    // 2 registered in this order for one operation, calls 1 and 3 fail.
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (it->operation == operation && --it->remaining == 0) {
            // Copied out, because erasing the entry destroys its message.
            const QString message = it->message;
            failures_.erase(it);
            throw DocumentServerError(message);
        }
    }
}

// Calls that need a document get it here, so without one they fail like any other office error.
RecordingWordApplication::Document& RecordingWordApplication::active()
{
    if (activeIndex_ < 0 || activeIndex_ >= static_cast<int>(open_.size()))
        throw DocumentServerError("no active document");
    return open_[activeIndex_];
}

void RecordingWordApplication::Connect()
{
    record("Connect");
    connected_ = true;
}

void RecordingWordApplication::Disconnect()
{
    record("Disconnect");
    connected_ = false;
    open_.clear();
    activeIndex_ = -1;
}

void RecordingWordApplication::SetVisible(bool visible)
{
    record("SetVisible", {visible ? "true" : "false"});
}

void RecordingWordApplication::DocumentsOpenOld(const QString& fileName, const QString& passwordDocument)
{
    record("DocumentsOpenOld", {fileName, passwordDocument});
    const auto found = registered_.find(fileName);
    if (found == registered_.end())
        throw DocumentServerError("no such document: " + fileName);
    // A document registered without a password opens with whatever password is given.
    if (!found->second.password.isEmpty() && found->second.password != passwordDocument)
        throw DocumentServerError("wrong password: " + fileName, TDocumentServerFailure::WrongPassword);
    // Goes to the front as document 1 and moves the others up by one. The words are a copy and
    // stay as registered; the selection calls edit the joined text, so WordsItem() does not see
    // what is pasted or typed.
    open_.push_front(Document{fileName, found->second.words, found->second.words.join(QString()), 0, 0,
                              found->second.acceptedRevisions});
    activeIndex_ = 0;
}

void RecordingWordApplication::DocumentsAddOld()
{
    record("DocumentsAddOld");
    // A scratch document added after the test document was opened becomes number 1 and the test
    // number 2, the numbering copyPagePiece() relies on.
    open_.push_front(Document{"scratch", {}, {}, 0, 0});
    activeIndex_ = 0;
}

int32_t RecordingWordApplication::DocumentsCount()
{
    record("DocumentsCount");
    return static_cast<int32_t>(open_.size());
}

void RecordingWordApplication::DocumentsItemActivate(int32_t index)
{
    record("DocumentsItemActivate", {QString::number(index)});
    if (index < 1 || index > static_cast<int32_t>(open_.size()))
        throw DocumentServerError("no document " + QString::number(index));
    // Changes only which document is active; the numbering stays.
    activeIndex_ = index - 1;
}

int32_t RecordingWordApplication::ActiveDocumentAcceptedRevisions()
{
    record("ActiveDocumentAcceptedRevisions");
    return active().acceptedRevisions;
}

void RecordingWordApplication::setLoadedEquations(const QString& fileName, int32_t equations)
{
    loadedEquations_[fileName] = equations;
}

int32_t RecordingWordApplication::ActiveDocumentEquations()
{
    record("ActiveDocumentEquations");
    const auto found = loadedEquations_.find(active().name);
    // -1 stands for a document whose equations no test has set. The lookup is by file name at the
    // time of the call, so the number may be set after opening.
    return found == loadedEquations_.end() ? -1 : found->second;
}

void RecordingWordApplication::setLinkedPictures(const QString& fileName,
                                                 const std::vector<TLinkedPicture>& pictures)
{
    linkedPictures_[fileName] = pictures;
}

std::vector<TLinkedPicture> RecordingWordApplication::ActiveDocumentLinkedPictures()
{
    record("ActiveDocumentLinkedPictures");
    const auto found = linkedPictures_.find(active().name);
    return found == linkedPictures_.end() ? std::vector<TLinkedPicture>{} : found->second;
}

int32_t RecordingWordApplication::WordsCount()
{
    record("WordsCount");
    return static_cast<int32_t>(active().words.size());
}

TWordRange RecordingWordApplication::WordsItem(int32_t n)
{
    record("WordsItem", {QString::number(n)});
    const Document& document = active();
    if (n < 1 || n > document.words.size())
        throw DocumentServerError("word " + QString::number(n) + " out of range in " + document.name);
    // Offsets are the summed lengths of the words before: with "!!", "Вопрос1\r" and "**", word 3
    // starts at 2 + 8 = 10 and ends at 12.
    int32_t start = 0;
    for (int i = 0; i < n - 1; ++i)
        start += static_cast<int32_t>(document.words[i].size());
    const QString& text = document.words[n - 1];
    return TWordRange{text, start, start + static_cast<int32_t>(text.size())};
}

void RecordingWordApplication::SelectionSetRange(int32_t start, int32_t end)
{
    record("SelectionSetRange", {QString::number(start), QString::number(end)});
    Document& document = active();
    // Keeps 0 <= start <= end <= length, which the other selection calls build on. In a text of 10
    // characters, 8 to 20 becomes 8 to 10, and 5 to 3 becomes the caret at 5.
    document.selectionStart = std::clamp<int32_t>(start, 0, document.text.size());
    document.selectionEnd = std::clamp<int32_t>(end, document.selectionStart, document.text.size());
}

QString RecordingWordApplication::SelectionText()
{
    record("SelectionText");
    const Document& document = active();
    return document.text.mid(document.selectionStart, document.selectionEnd - document.selectionStart);
}

void RecordingWordApplication::setFormulas(const QString& fileName, const QStringList& formulas)
{
    formulas_[fileName] = formulas;
}

TSelectionLayout RecordingWordApplication::SelectionLayout()
{
    record("SelectionLayout");
    const Document& document = active();
    TSelectionLayout layout;
    const auto found = formulas_.find(document.name);
    if (found == formulas_.end())
        return layout;
    qsizetype formula = 0;
    // Scans from the start of the document and not of the selection, since the n-th object mark
    // belongs to the n-th formula. With marks at 3, 7 and 12 and the selection 5 to 10, the second
    // formula is returned at position 2.
    for (int32_t position = 0; position < document.selectionEnd; ++position) {
        if (document.text[position] != QChar(wordchars::ObjectMark))
            continue;
        if (position >= document.selectionStart && formula < found->second.size())
            layout.Formulas.push_back({position - document.selectionStart, found->second[formula]});
        // Counts marks before the selection too; a mark beyond the end of the list yields no
        // formula.
        ++formula;
    }
    return layout;
}

void RecordingWordApplication::SelectionCopy()
{
    record("SelectionCopy");
    const Document& document = active();
    // The clipboard belongs to the application and not to a document, so it survives a switch to
    // another one.
    clipboard_ = document.text.mid(document.selectionStart, document.selectionEnd - document.selectionStart);
}

void RecordingWordApplication::SelectionPaste()
{
    record("SelectionPaste");
    Document& document = active();
    // Inserts behind the selection without replacing it: "X" pasted into "abc" with "b" selected
    // gives "abXc" and the caret at 3.
    document.text.insert(document.selectionEnd, clipboard_);
    document.selectionStart = document.selectionEnd = document.selectionEnd + clipboard_.size();
}

void RecordingWordApplication::SelectionCollapse(int32_t direction)
{
    record("SelectionCollapse", {QString::number(direction)});
    Document& document = active();
    // 0 collapses to the end, anything else to the start.
    if (direction == 0)
        document.selectionStart = document.selectionEnd;
    else
        document.selectionEnd = document.selectionStart;
}

void RecordingWordApplication::SelectionTypeText(const QString& text)
{
    record("SelectionTypeText", {text});
    Document& document = active();
    // Inserts in front of selected text and keeps that text; a caller who wants to type behind it
    // collapses to the end first.
    document.text.insert(document.selectionStart, text);
    document.selectionStart = document.selectionEnd = document.selectionStart + text.size();
}

void RecordingWordApplication::SelectionInsertAfter(const QString& text)
{
    record("SelectionInsertAfter", {text});
    Document& document = active();
    document.text.insert(document.selectionEnd, text);
    // The selection grows over the added text, so a collapse to the end lands behind it.
    document.selectionEnd += text.size();
}

void RecordingWordApplication::SelectionInsertBreak(int32_t type)
{
    record("SelectionInsertBreak", {QString::number(type)});
    Document& document = active();
    // Whatever the type, the break is a form feed, which ActiveDocumentPageCount() counts: two
    // breaks make three pages.
    document.text.insert(document.selectionEnd, QStringLiteral("\f"));
    document.selectionStart = document.selectionEnd = document.selectionEnd + 1;
}

void RecordingWordApplication::SelectionInsertTable(const std::vector<QStringList>& rows, double fontPoints)
{
    QStringList lines;
    for (const QStringList& row : rows)
        lines << row.join(u'\t');
    record("SelectionInsertTable", {lines.join(u'|'), QString::number(fontPoints)});
    Document& document = active();
    // Appended at the end of the document wherever the selection is, with tabs between cells and
    // '\r' between rows. The font size appears in the call log alone.
    document.text += u'\r' + lines.join(u'\r') + u'\r';
    document.selectionStart = document.selectionEnd = static_cast<int32_t>(document.text.size());
}

void RecordingWordApplication::SelectionInsertFile(const QString& fileName)
{
    record("SelectionInsertFile", {fileName});
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw DocumentServerError("cannot read " + fileName);
    Document& document = active();
    // The file has to be readable, but its text comes from what ActiveDocumentSaveAs() kept under
    // this name; for a file not saved here only the '\r' is added.
    document.text += u'\r' + insertedFiles_.value(fileName);
    document.selectionStart = document.selectionEnd = static_cast<int32_t>(document.text.size());
}

int32_t RecordingWordApplication::ActiveDocumentPageCount()
{
    record("ActiveDocumentPageCount");
    return 1 + static_cast<int32_t>(active().text.count(u'\f'));
}

void RecordingWordApplication::ActiveDocumentSaveAs(const QString& fileName, int32_t fileFormat)
{
    record("ActiveDocumentSaveAs", {fileName, QString::number(fileFormat)});
    const Document& document = active();
    // Kept before the file is opened, so the text is remembered even when writing fails.
    lastSaved_ = document.text;
    insertedFiles_[fileName] = document.text;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DocumentServerError("cannot write " + fileName);
    QString html = document.text.toHtmlEscaped();
    // Must follow the escaping, or the tags themselves would be escaped. The file is HTML whatever
    // format was asked for; the format is found in the call log.
    html.replace('\r', "<br>");
    file.write(("<html><body>" + html + "</body></html>").toUtf8());
}

void RecordingWordApplication::SaveTableAsSpreadsheet(const std::vector<std::vector<TSpreadsheetCell>>& rows,
                                                      const QString& fileName, TSpreadsheetFormat format)
{
    const QString formatName = format == TSpreadsheetFormat::Xlsx ? "xlsx" : "ods";
    record("SaveTableAsSpreadsheet", {fileName, formatName, QString::number(rows.size())});
    QString text = formatName + '\n';
    for (const std::vector<TSpreadsheetCell>& row : rows) {
        QStringList cells;
        for (const TSpreadsheetCell& cell : row)
            cells << (cell.Number ? QString::number(*cell.Number) : cell.Text);
        text += cells.join('\t') + '\n';
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw DocumentServerError("cannot write " + fileName);
    file.write(text.toUtf8());
}

void RecordingWordApplication::ActiveDocumentClose(bool saveChanges)
{
    record("ActiveDocumentClose", {saveChanges ? "true" : "false"});
    // Called for its exception: without an active document the erase below would get an invalid
    // position.
    active();
    open_.erase(open_.begin() + activeIndex_);
    // The newest document still open becomes active, whichever one was closed.
    activeIndex_ = open_.empty() ? -1 : 0;
}

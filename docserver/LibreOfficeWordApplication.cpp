// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/LibreOfficeWordApplication.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/XTransferableSupplier.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <rtl/ref.hxx>

#include "docserver/BodyObjectRoutines.h"
#include "docserver/CallWatchdog.h"
#include "docserver/DocumentFile.h"
#include "docserver/DocumentServerError.h"
#include "docserver/ChartPictures.h"
#include "docserver/FileDigest.h"
#include "docserver/FlatOdfReader.h"
#include "docserver/HtmlExport.h"
#include "docserver/InteractionHandler.h"
#include "docserver/LinkedPictures.h"
#include "docserver/MarkupPresence.h"
#include "docserver/OfficeProcess.h"
#include "docserver/PageEquations.h"
#include "docserver/PageFootnotes.h"
#include "docserver/PageOutlineLabels.h"
#include "docserver/PaperLayout.h"
#include "docserver/PlainTextReader.h"
#include "docserver/PrintedReading.h"
#include "docserver/RtfIncludedPictures.h"
#include "docserver/TextExport.h"
#include "docserver/TextMap.h"
#include "docserver/UnoStrings.h"
#include "docserver/UnoTextReader.h"
#include "docserver/ViewlessLoading.h"

using namespace css;
using rtl::OUString;

namespace {

// What a call is doing, for the failures it may meet: the call and its facts.
TError callOf(TErrorCall call, const QString& file = {}, const QList<qint64>& numbers = {})
{
    // The kind of failure, the step and the system's text stay as TError makes them until stepOf()
    // or failed() fills them in. So a method can describe its call once at the top and pass that
    // description to each place that may fail.
    TError error;
    error.Call = call;
    error.File = file;
    error.Numbers = numbers;
    return error;
}

TError stepOf(TError call, TErrorCall step)
{
    // `call` is the function's own copy, so the caller's description stays as it was:
    // DocumentsOpenOld() derives two different steps from the same `what`.
    call.Step = step;
    return call;
}

// The failure of kind `kind` that `call` met.
DocumentServerError failed(TError call, TErrorKind kind, const QString& systemText = {})
{
    // The error is returned rather than thrown, so the caller writes `throw failed(...)` and the
    // end of the control path stays visible where it happens.
    call.Kind = kind;
    call.SystemText = systemText;
    return DocumentServerError(std::move(call));
}

constexpr int32_t FormatDocument = 0; // wdFormatDocument
// How many texts mapOf() keeps for files read before. The fifth one pushes out the one at the back
// of the list, which is the least recently used.
constexpr int MapCacheSize = 4;
// How far after its anchor a range is still reached from the anchor, in cursor steps.
constexpr int32_t AnchorReach = 4000;
// A test of 10 000 questions with a picture in each leaves some 450 anchors once every page was shown.
constexpr size_t MostAnchors = 2000;

} // namespace

// The state behind the interface. A public method locks `mutex`, finds the document through
// activeDocument(), moves the office's selection with selectPending() when it works on the
// selection itself, and talks to the office inside remote(), which sets the time limit and
// translates failures. Reading goes through the text map as far as possible; editing ends in
// modified(), which drops what was known of the old text.
struct TLibreOfficeWordApplication::State
{
    // One open document with what has been found out about it. The view, the cursors and the text
    // map are made when first needed. The map, the markup, the selection and the anchors describe
    // the text as it stands now, so they are valid only until the next call of modified().
    struct Document
    {
        uno::Reference<lang::XComponent> component;
        uno::Reference<text::XTextDocument> text;
        // Null until controllerOf() is first called; go through that method rather than reading
        // the field, except to ask whether a view exists.
        uno::Reference<frame::XController> controller;
        uno::Reference<text::XTextViewCursor> viewCursor;
        QString fileName; // empty for a new document
        QString displayName;
        // Empty for a new document and after modified(). mapOf(), SelectionCopy() and
        // ActiveDocumentClose() take an empty key to mean that the content is no longer that of a
        // file, so it must be cleared with every change of the text.
        QByteArray contentKey;  // the file's digest while the document is as loaded
        // Compared in takeParked() together with the file's digest, so that a document opened with
        // one password is not handed out for another. Only the digest is kept here, not the
        // password.
        QByteArray passwordKey; // the digest of the password it was opened with
        int32_t acceptedRevisions = 0;
        bool chartsReplaced = false;         // see ReplaceChartsByPictures
        std::optional<bool> numbersHeadings; // see NumbersItsHeadings
        // Whether it holds footnotes, while it is as loaded: a piece of a document without any brings none.
        std::optional<bool> holdsFootnotes;
        std::vector<TLinkedPicture> linkedPictures; // as the file links them; see UnlinkPictures
        // Shared with the entry in mapCache: dropping it here leaves the cached text of the file
        // intact for the next opening.
        std::shared_ptr<const TTextMap> map;
        // Says how `map` was read, so it means something only once `map` is set.
        TTextReading reading = TTextReading::PlainText;
        // The superscripts and subscripts and the formulas, as positions of the map, once asked for.
        std::optional<TFlatOdfMarkup> markup;
        // The selection as last set by position, while nothing else has moved it.
        std::optional<std::pair<int32_t, int32_t>> knownSelection;
        // A selection set by position but not yet made in the office's view: reading its text needs no
        // call, so the view is only moved when an operation works on the selection itself.
        std::optional<TTextTarget> pendingSelection;
        // The description of the SelectionSetRange() call that left the selection pending. A
        // failure in making it later is then reported with the positions that were asked for, not
        // as a failure of the copy or paste that happened to need it.
        TError pendingSelectionCall;
        // Cursors left in the body at the starts of ranges selected before, by their steps: the office moves
        // a cursor one character at a time, so a range is reached from the nearest one before it rather than
        // from the document's start, also a range before the last one (a question asked again).
        std::map<int32_t, uno::Reference<text::XTextCursor>> anchors;
        uno::Reference<text::XText> body; // once asked for
        bool viewHeldStill = false;       // see controllerOf
        bool layoutHeld = false;          // a new document filled with the screen not updating
        // The footnotes that each piece pasted at the end brought, for the page to show under the piece.
        std::vector<TPieceFootnotes> pieceFootnotes;
    };

    explicit State(TLibreOfficeSettings options)
        : settings(std::move(options)), watchdog([this] { process.killGroup(); })
    {
    }

    // Held by every call: the calls come from the office's thread, and the few that ask after the office
    // (IsConnected, OfficeProcessId) may come from another.
    mutable std::recursive_mutex mutex;

    TLibreOfficeSettings settings;
    TOfficeProcess process;
    // Its callback uses `process`, so it is declared after it: members are destroyed in reverse
    // order, and the watchdog goes first.
    TCallWatchdog watchdog;
    // The profile directory of the running instance; empty when there is none, which
    // forgetOffice() relies on.
    QString profile;
    // Set as the last step of a successful start() and cleared by forgetOffice(). It stays true
    // for a while when the office dies by itself, until a call notices, so it is checked together
    // with process.hasExited().
    bool connected = false;
    // The office went away on its own; the next Connect or DocumentsOpenOld starts a new one.
    bool lost = false;
    // Applies to the open documents and to those opened later: load() and loadToRead() read it
    // when choosing how to open one.
    bool visible = false;
    bool screenUpdating = true; // see SetScreenUpdating
    uno::Reference<uno::XComponentContext> remoteContext;
    uno::Reference<frame::XDesktop2> desktop;
    rtl::Reference<TInteractionHandler> interactionHandler;
    std::optional<TBodyObjectRoutines> bodyObjectRoutines;
    // A document is inserted at the front, so inserting or erasing moves the others and ends the
    // validity of a Document reference held across it.
    std::vector<Document> documents; // newest first
    // Zero-based index into `documents`, or -1 when none is open. The interface counts from 1;
    // DocumentsItemActivate() converts.
    int active = -1;
    uno::Reference<datatransfer::XTransferable> transferable;
    // The document the copied piece came from. It is compared on closing, so that the piece is let
    // go before its document is.
    uno::Reference<lang::XComponent> transferableSource;
    // The outline labels of the copied paragraphs, when any has one (see PageOutlineLabels.h).
    std::vector<OUString> transferableLabels;
    // Whether the copied piece may bring footnotes, which are then counted before and after its paste.
    bool transferableMayHoldFootnotes = true;
    struct ReadText
    {
        QByteArray contentKey;
        std::shared_ptr<const TTextMap> map;
        TTextReading reading;
    };
    // Texts of files by their digest, most recently used first. They outlive the documents and
    // also the office, since a map holds no reference needed from `documents`.
    std::list<ReadText> mapCache;
    // The test document is opened again for every page and closed unchanged: the last one closed stays
    // loaded out of sight and is handed out again while the file and the password are the same.
    std::optional<Document> parked;
    TFileDigest fileDigest;

    // ---- the instance -------------------------------------------------------------------------------

    void start();
    void stop();
    void forgetOffice();
    [[noreturn]] void officeLost(const TError& what);
    void requireConnection(const TError& what);

    // Runs `action` against the office under the watchdog; every UNO failure becomes a DocumentServerError
    // of the call `what`.
    template <class Action> auto remote(const TError& what, Action&& action) -> decltype(action())
    {
        // Fails before the time limit is set and before anything is sent when there is no office
        // to talk to.
        requireConnection(what);
        try {
            // The limit covers the whole action, however many calls to the office it makes. When
            // it runs out the watchdog kills the office's process group, which makes the waiting
            // call return with an exception.
            TCallWatchdog::Guard guard(watchdog, settings.callTimeoutMs);
            // An action without a result cannot be stored in a variable, hence the two branches;
            // both do the same checks.
            if constexpr (std::is_void_v<decltype(action())>) {
                action();
                // An action may come back normally although the time ran out during it, for
                // instance when it swallowed the exception itself. The office has been killed by
                // then, so this must still count as its loss.
                if (watchdog.overran())
                    officeLost(what);
            } else {
                auto result = action();
                // Asked before the result is handed out: what the action returned may refer to
                // objects of an office that has just been killed.
                if (watchdog.overran())
                    officeLost(what);
                return result;
            }
        } catch (const DocumentServerError&) {
            // Errors thrown by the action itself, or by a remote() nested in it, already name
            // their call and kind, so they pass through unchanged.
            throw;
        } catch (const lang::DisposedException&) {
            // Taken as the end of the office without asking the process, which may take a moment
            // longer to exit than its connection. The rule has a price: touching a component that
            // was already closed raises the same exception and ends the whole instance, so an
            // action must not use one.
            officeLost(what);
        } catch (const uno::RuntimeException& error) {
            // A dying office can also show itself as an ordinary UNO failure. Only when neither
            // the time limit nor the process explains it is the failure put down to this one call;
            // the connection and the open documents are then kept.
            if (watchdog.overran() || process.hasExited())
                officeLost(what);
            throw failed(what, TErrorKind::OfficeFailed, toQString(error.Message));
        } catch (const uno::Exception& error) {
            if (watchdog.overran() || process.hasExited())
                officeLost(what);
            throw failed(what, TErrorKind::OfficeFailed, toQString(error.Message));
        }
    }

    // ---- documents ----------------------------------------------------------------------------------

    Document& activeDocument(const TError& what);
    QString documentName(const Document& document) const { return document.displayName; }
    uno::Reference<lang::XComponent> load(const TError& what, const OUString& url,
                                          std::vector<beans::PropertyValue> properties);
    uno::Reference<lang::XComponent> loadToRead(const TError& what, const OUString& url,
                                                const std::vector<beans::PropertyValue>& properties);
    void closeComponent(const uno::Reference<lang::XComponent>& component);
    void closeParked();
    std::optional<Document> takeParked(const QString& fileName, const QByteArray& contentKey,
                                       const QByteArray& passwordKey);
    const TTextMap& mapOf(Document& document);
    const TFlatOdfMarkup& markupOf(Document& document);
    uno::Reference<frame::XController> controllerOf(Document& document);
    uno::Reference<text::XTextViewCursor> viewCursorOf(Document& document);
    void showWindow(Document& document, bool visible);
    void replaceCharts(Document& document);
    void selectPending(Document& document, bool fromTextStart = false);
    uno::Reference<text::XTextCursor> cursorAtStart(Document& document, const TTextTarget& target,
                                                    bool fromTextStart);
    void modified(Document& document);
    void releaseLayout(Document& document);
    void notePastedFootnotes(Document& document, int32_t footnotesBefore);
    void releaseTransferable();
};

void TLibreOfficeWordApplication::State::start()
{
    // Stored in the state before the office is started, so that a start that fails half-way still
    // finds the directory in forgetOffice() and removes it.
    profile = MakeOfficeProfile(settings.profileParent);
    try {
        remoteContext = StartOffice(process, settings, profile);
        // These are the first calls over the new connection. remote() cannot be used for them,
        // since it refuses to work until `connected` is set below, so the time limit and the
        // translation of failures are written out here.
        TCallWatchdog::Guard guard(watchdog, settings.callTimeoutMs);
        desktop = frame::Desktop::create(remoteContext);
        interactionHandler = new TInteractionHandler;
        // Left empty when the setting is off; mapOf() then passes a null pointer, and the pictures
        // are placed without the routines.
        if (settings.placeObjectsInTheOffice)
            bodyObjectRoutines.emplace(remoteContext);
    } catch (const uno::Exception& error) {
        // Everything gathered so far is let go before the error is thrown, so a failed start
        // leaves the same state as no start at all and Connect() can be called again.
        forgetOffice();
        throw failed(callOf(TErrorCall::Connect), TErrorKind::OfficeFailed, toQString(error.Message));
    } catch (...) {
        forgetOffice();
        throw;
    }
    // Last, because from here on requireConnection() lets calls through.
    connected = true;
    lost = false;
}

// Drops every reference into the office, ends its process group and removes the profile.
void TLibreOfficeWordApplication::State::forgetOffice()
{
    // The order matters. References into the office are dropped first, then the process group is
    // ended, and the profile is removed only after that, since a running office still uses it. The
    // method can be called in any state, also when nothing was started.
    documents.clear();
    parked.reset();
    active = -1;
    transferable.clear();
    transferableSource.clear();
    bodyObjectRoutines.reset();
    desktop.clear();
    remoteContext.clear();
    process.finish();
    // This check must stay: Qt takes a QDir with an empty path for the current directory, and
    // removing that recursively would delete the program's working directory.
    if (!profile.isEmpty())
        QDir(profile).removeRecursively();
    profile.clear();
    connected = false;
}

void TLibreOfficeWordApplication::State::stop()
{
    // Without a process there is nobody to ask to quit; only what may be left in the state is
    // cleared.
    if (!process.started()) {
        forgetOffice();
        return;
    }
    // The orderly end is tried only with a living, connected office. Otherwise the steps below go
    // straight to waiting for the process and cleaning up.
    if (connected && !process.hasExited()) {
        try {
            // Quitting has its own limit, shutdownTimeoutMs, rather than the longer one for
            // ordinary calls, so that the end of the program is not held up.
            TCallWatchdog::Guard guard(watchdog, settings.shutdownTimeoutMs);
            // Before the documents are closed, since the copied piece may belong to one of them;
            // see releaseTransferable().
            releaseTransferable();
            for (Document& document : documents)
                closeComponent(document.component);
            documents.clear();
            closeParked();
            desktop->terminate();
        } catch (const uno::Exception&) {
            // The office going away under terminate() ends the call with a DisposedException: expected.
        }
    }
    // Repeated here because an exception above may have come before the list was cleared. The
    // references go before the wait, so that none is left to an office that is quitting.
    documents.clear();
    desktop.clear();
    remoteContext.clear();
    if (!process.waitForExit(settings.shutdownTimeoutMs))
        qWarning("LibreOffice (pid %d) did not quit in time and was killed", static_cast<int>(process.pid()));
    forgetOffice();
    // An end that was asked for is no loss: with the flag cleared, DocumentsOpenOld() does not
    // start a new office after Disconnect().
    lost = false;
}

// Cleans up completely before it throws. `documents` is empty afterwards, so a Document reference
// held by a caller no longer refers to anything. Code that catches the exception must look at
// `connected` first and may touch a document or close a component only if it is still true.
void TLibreOfficeWordApplication::State::officeLost(const TError& what)
{
    const bool overran = watchdog.overran();
    forgetOffice();
    // Lets the next DocumentsOpenOld() start a new office by itself; the documents that were open
    // are gone and have to be opened again.
    lost = true;
    // A killed office and one that went away by itself look alike from here, so the watchdog is
    // asked which it was. An overrun is reported with the limit: with the default of 120000 ms the
    // error carries 120000.
    if (overran) {
        TError timedOut = what;
        timedOut.Kind = TErrorKind::OfficeTimedOut;
        timedOut.Milliseconds = settings.callTimeoutMs;
        throw DocumentServerError(std::move(timedOut));
    }
    throw failed(what, TErrorKind::OfficeExited);
}

void TLibreOfficeWordApplication::State::requireConnection(const TError& what)
{
    // Two cases with different outcomes. Never connected, or disconnected on purpose: an error,
    // and nothing changes. Connected but with the process gone: officeLost(), which cleans up and
    // marks the office as lost, so that the next opening starts another.
    if (!connected)
        throw failed(what, TErrorKind::OfficeNotConnected);
    if (process.hasExited())
        officeLost(what);
}

TLibreOfficeWordApplication::State::Document&
TLibreOfficeWordApplication::State::activeDocument(const TError& what)
{
    // Before the index is looked at, because finding the office gone empties the list.
    requireConnection(what);
    if (active < 0 || active >= static_cast<int>(documents.size()))
        throw failed(what, TErrorKind::NoOpenDocument);
    // A reference into the vector: it holds until a document is opened or closed or the office is
    // lost.
    return documents[static_cast<size_t>(active)];
}

uno::Reference<lang::XComponent>
TLibreOfficeWordApplication::State::load(const TError& what, const OUString& url,
                                         std::vector<beans::PropertyValue> properties)
{
    // Added here for each caller, so that `visible` decides in one place; the list is taken by
    // value, and the caller's own stays as it was.
    properties.push_back(property("Hidden", uno::Any(!visible)));
    return remote(what, [&] {
        const uno::Reference<frame::XComponentLoader> loader(desktop, uno::UNO_QUERY_THROW);
        // The result can be a null reference without an exception when the office could not load
        // the address, so callers that load a file check it.
        return loader->loadComponentFromURL(
            url, "_blank", 0,
            uno::Sequence<beans::PropertyValue>(properties.data(),
                                                static_cast<sal_Int32>(properties.size())));
    });
}

// A document opened to be read: out of sight it gets no view until one is needed (see controllerOf).
uno::Reference<lang::XComponent>
TLibreOfficeWordApplication::State::loadToRead(const TError& what, const OUString& url,
                                               const std::vector<beans::PropertyValue>& properties)
{
    // A document to be shown needs its window from the start, so it is loaded the ordinary way,
    // with a view.
    if (visible)
        return load(what, url, properties);
    return remote(what, [&] { return LoadWithoutView(remoteContext, url, properties); });
}

void TLibreOfficeWordApplication::State::closeComponent(const uno::Reference<lang::XComponent>& component)
{
    // Must come before the closing below; see releaseTransferable().
    if (transferableSource.is() && transferableSource == component)
        releaseTransferable();
    const uno::Reference<util::XCloseable> closeable(component, uno::UNO_QUERY);
    try {
        if (closeable.is()) {
            closeable->close(true);
            return;
        }
    } catch (const util::CloseVetoException&) {
    }
    // Reached when the component offers no XCloseable or when the closing was vetoed.
    component->dispose();
}

void TLibreOfficeWordApplication::State::closeParked()
{
    if (!parked)
        return;
    // The component and the name are copied out and `parked` is emptied before the office is
    // asked. If the closing fails, the document is then not kept for another opening and not
    // closed a second time.
    const uno::Reference<lang::XComponent> component = parked->component;
    const TError what = callOf(TErrorCall::CloseDocument, documentName(*parked));
    parked.reset();
    remote(what, [&] { closeComponent(component); });
}

std::optional<TLibreOfficeWordApplication::State::Document>
TLibreOfficeWordApplication::State::takeParked(const QString& fileName, const QByteArray& contentKey,
                                               const QByteArray& passwordKey)
{
    // The path, the content and the password must agree. A file changed on disk under the same
    // name has another digest, so it is loaded afresh while the old one stays parked until another
    // document takes its place.
    if (!parked || parked->fileName != fileName || parked->contentKey != contentKey ||
        parked->passwordKey != passwordKey)
        return std::nullopt;
    // Moving from an optional leaves it holding a moved-from value rather than empty, which is why
    // reset() has to follow: otherwise the next call would compare against a hollow document.
    std::optional<Document> document = std::move(parked);
    parked.reset();
    // Only the selection is forgotten, so that a new opening starts without the one of its
    // previous user. The map, the anchors and the view stay, and they are what makes opening the
    // same file again quick.
    document->knownSelection.reset();
    document->pendingSelection.reset();
    return document;
}

// A transferable still held when its document goes makes the office abort: it is released first.
void TLibreOfficeWordApplication::State::releaseTransferable()
{
    transferable.clear();
    transferableSource.clear();
    transferableLabels.clear();
    transferableMayHoldFootnotes = true;
}

const TTextMap& TLibreOfficeWordApplication::State::mapOf(Document& document)
{
    // The text is looked for in three places: in the document itself, in the cache under the
    // file's digest, and last in the office. The reference returned holds until modified() is
    // called or the document goes.
    if (document.map)
        return *document.map;
    // A new or changed document has no digest. It is neither looked up nor stored, as documents
    // without one would otherwise share a single entry.
    if (!document.contentKey.isEmpty()) {
        for (auto entry = mapCache.begin(); entry != mapCache.end(); ++entry) {
            if (entry->contentKey == document.contentKey) {
                // Moves the entry to the front, which keeps the list in order of use. Splicing
                // within a list leaves iterators valid, so `entry` can still be read on the next
                // lines.
                mapCache.splice(mapCache.begin(), mapCache, entry);
                document.map = entry->map;
                document.reading = entry->reading;
                return *document.map;
            }
        }
    }
    // The lambda sets this just before each attempt, so that after the return it names the way
    // that worked. It is kept apart from document.reading, which is only written once the text has
    // been read.
    TTextReading reading = TTextReading::PlainText;
    auto map = remote(callOf(TErrorCall::ReadDocumentText, documentName(document)), [&] {
        // One export object serves both fast ways.
        const TTextExport exportText(document.component, profile);
        // The fastest way that serves, each one checked once against the office's own cursor.
        if (!settings.readPortionByPortion) {
            // An empty result means that this way does not fit the document, not that something
            // failed; the next one is tried. A failure would come as an exception and end the
            // reading.
            if (std::optional<TTextMap> plain = ReadBodyFromPlainText(
                    document.text, exportText, bodyObjectRoutines ? &*bodyObjectRoutines : nullptr))
                return std::make_shared<const TTextMap>(std::move(*plain));
            reading = TTextReading::FlatOdf;
            if (std::optional<TTextMap> flat = ReadBodyFromFlatOdf(document.text, exportText))
                return std::make_shared<const TTextMap>(std::move(*flat));
        }
        reading = TTextReading::PortionByPortion;
        // Warned about only when the fast ways were tried and did not serve; with the setting on,
        // this way was asked for.
        if (!settings.readPortionByPortion)
            qWarning("\"%s\" is read portion by portion", qUtf8Printable(documentName(document)));
        return std::make_shared<const TTextMap>(
            ReadBodyPortionByPortion(document.text, documentName(document)));
    });
    if (!document.contentKey.isEmpty()) {
        mapCache.push_front({document.contentKey, map, reading});
        // At most one entry is too many, since each call adds one: with four kept, the fifth text
        // makes five, and the one at the back goes. A document still using that text keeps it
        // through its shared pointer.
        if (static_cast<int>(mapCache.size()) > MapCacheSize)
            mapCache.pop_back();
    }
    document.map = std::move(map);
    document.reading = reading;
    return *document.map;
}

// Only the teacher's listing asks for them, so they are read on their own, from one export, rather than
// with every map.
const TFlatOdfMarkup& TLibreOfficeWordApplication::State::markupOf(Document& document)
{
    if (document.markup)
        return *document.markup;
    // Read first, outside the action below: the markup is placed at positions of this map, and
    // reading the map is a call with its own time limit and its own error.
    const TTextMap& map = mapOf(document);
    const TError what = callOf(TErrorCall::ReadIndexesAndFormulas, documentName(document));
    std::optional<TFlatOdfMarkup> markup = remote(what, [&]() -> std::optional<TFlatOdfMarkup> {
        // Saves the export for a document that can have nothing to find. The empty markup returned
        // here is a valid answer, unlike the empty optional, which means that the markup did not
        // fit the text.
        if (!MayHoldScriptsOrFormulas(document.component))
            return TFlatOdfMarkup{};
        return ReadMarkupFromFlatOdf(TTextExport(document.component, profile), map.characters());
    });
    if (!markup)
        qWarning("The superscripts, subscripts and formulas of \"%s\" cannot be placed in its text",
                 qUtf8Printable(documentName(document)));
    // Stored also when it could not be placed, as empty markup, so that the export and the warning
    // are not repeated for each selection that is listed.
    document.markup = markup.value_or(TFlatOdfMarkup{});
    // Read in document order; kept so for certain, since a selection finds its own by searching.
    std::stable_sort(
        document.markup->Scripts.begin(), document.markup->Scripts.end(),
        [](const TScriptStretch& left, const TScriptStretch& right) { return left.Start < right.Start; });
    // By position, because SelectionLayout() finds the first formula of a selection with a binary
    // search.
    std::stable_sort(document.markup->Formulas.begin(), document.markup->Formulas.end(),
                     [](const TFlatOdfMarkup::Formula& left, const TFlatOdfMarkup::Formula& right) {
                         return left.Position < right.Position;
                     });
    return *document.markup;
}

// The document's view; one loaded to be read gets its view here, the first time something needs it.
uno::Reference<frame::XController> TLibreOfficeWordApplication::State::controllerOf(Document& document)
{
    if (!document.controller.is()) {
        const uno::Reference<frame::XModel> model(document.component, uno::UNO_QUERY_THROW);
        // A document that was loaded the ordinary way already has its view; only one loaded to be
        // read has none and gets one made below.
        document.controller = model->getCurrentController();
        if (!document.controller.is()) {
            document.controller = MakeView(desktop, model, visible);
            // A test's view out of sight is only selected in: held still, it is neither laid out nor
            // scrolled for every piece selected in a document of thousands of questions.
            if (!document.fileName.isEmpty() && !visible) {
                // Each lock needs its own unlock. The flag remembers that this one is outstanding,
                // and showWindow() is what resolves it.
                model->lockControllers();
                document.viewHeldStill = true;
            }
        }
    }
    return document.controller;
}

// A window shown follows its document again.
void TLibreOfficeWordApplication::State::showWindow(Document& document, bool visible)
{
    controllerOf(document)->getFrame()->getContainerWindow()->setVisible(visible);
    // The flag is cleared as it is read, so the view is unlocked once for the one lock taken in
    // controllerOf(). When the window is hidden the first condition stops the exchange, and the
    // flag stays as it is.
    if (visible && std::exchange(document.viewHeldStill, false))
        uno::Reference<frame::XModel>(document.component, uno::UNO_QUERY_THROW)->unlockControllers();
}

uno::Reference<text::XTextViewCursor> TLibreOfficeWordApplication::State::viewCursorOf(Document& document)
{
    if (!document.viewCursor.is()) {
        // Asking for the cursor may create the view, so this belongs inside remote(), like
        // controllerOf() itself.
        const uno::Reference<text::XTextViewCursorSupplier> supplier(controllerOf(document),
                                                                     uno::UNO_QUERY_THROW);
        document.viewCursor = supplier->getViewCursor();
    }
    return document.viewCursor;
}

// Before a document read from a file is first copied from, once its text has been read.
void TLibreOfficeWordApplication::State::replaceCharts(Document& document)
{
    // A new document is left alone. For a file it is done once; the flag travels with a parked
    // document, so opening it again does not repeat it.
    if (document.chartsReplaced || document.fileName.isEmpty())
        return;
    // The map is stored under the file's digest, so it has to be read while the document still is
    // what the file holds. Replacing the charts does not call modified(): the positions of this
    // map go on being used, and the document still counts as loaded.
    mapOf(document);
    const TError what = callOf(TErrorCall::ReplaceCharts, documentName(document));
    if (remote(what, [&] { return ReplaceChartsByPictures(document.component, remoteContext); }) > 0)
        document.anchors.clear(); // a cursor may have stood by a chart
    // Set only after the call came back, also when there was no chart to replace. After a failure
    // the next copy tries again.
    document.chartsReplaced = true;
}

// Makes the selection last set by position in the office's view, before anything works on it there.
void TLibreOfficeWordApplication::State::selectPending(Document& document, bool fromTextStart)
{
    if (!document.pendingSelection)
        return;
    // Taken out before the office is asked: a selection that fails is reported once and not tried
    // again by the next operation.
    const TTextTarget target = std::move(*document.pendingSelection);
    document.pendingSelection.reset();
    remote(document.pendingSelectionCall, [&] {
        const uno::Reference<text::XTextCursor> cursor = cursorAtStart(document, target, fromTextStart);
        // Extends the selection from the start to the end, as `true` keeps the cursor's anchor in
        // place. goRight() counts in a 16-bit number, so a long way has to come as several moves,
        // each small enough for the cast.
        for (int32_t steps : target.endMoves)
            cursor->goRight(static_cast<sal_Int16>(steps), true);
        const uno::Reference<view::XSelectionSupplier> selection(controllerOf(document),
                                                                 uno::UNO_QUERY_THROW);
        // This moves the view's selection, and with it the view cursor that the editing methods
        // work with.
        selection->select(uno::Any(cursor));
    });
}

// A collapsed cursor at the target's start, in the body or in the target's cell; in the body it is moved
// there from the nearest anchor unless `fromTextStart`.
uno::Reference<text::XTextCursor> TLibreOfficeWordApplication::State::cursorAtStart(Document& document,
                                                                                    const TTextTarget& target,
                                                                                    bool fromTextStart)
{
    // Asked for once and kept, since this runs for each selection made in the office.
    if (!document.body.is())
        document.body = document.text->getText();
    uno::Reference<text::XText> text = document.body;
    // Anchors count steps in the body, so they are of no use for a target inside a table cell,
    // whose steps start at the cell. They also need the map to know the way between two steps.
    if (target.path.empty() && document.map && !fromTextStart) {
        // Finds the first anchor after the target; the one before it is the nearest that does not
        // lie beyond. With anchors at 0, 5000 and 12000 and a target at 7000, this gives 12000,
        // the step back gives 5000, and 2000 steps remain instead of 7000.
        auto nearest = document.anchors.upper_bound(target.startStep);
        // There is no anchor at or before the target yet, so one is made at the start of the body,
        // at step 0. Later searches find at least that one.
        if (nearest == document.anchors.begin()) {
            const uno::Reference<text::XTextCursor> start = text->createTextCursor();
            start->gotoStart(false);
            nearest = document.anchors.emplace(0, start).first;
        } else {
            --nearest;
        }
        const auto& [anchorStep, anchor] = *nearest;
        const std::vector<int32_t> toStart = document.map->bodyMovesBetween(anchorStep, target.startStep);
        // A cursor of its own, made at the anchor's place: moving the anchor itself would make its
        // key in the map wrong.
        const uno::Reference<text::XTextCursor> cursor =
            text->createTextCursorByRange(uno::Reference<text::XTextRange>(anchor.get()));
        for (int32_t steps : toStart)
            cursor->goRight(static_cast<sal_Int16>(steps), false);
        // Ranges a little after an anchor (a page's variants, in any order) are reached from it; one further
        // on leaves an anchor of its own.
        if (target.startStep - anchorStep > AnchorReach && document.anchors.size() < MostAnchors)
            document.anchors.emplace(target.startStep, text->createTextCursorByRange(
                                                           uno::Reference<text::XTextRange>(cursor.get())));
        return cursor;
    }
    // Each step enters one table's cell, and its text replaces the one before, so `text` ends as
    // that of the last cell on the path. With an empty path, for a target in the body, the loop
    // does nothing.
    for (const TTextTarget::CellStep& step : target.path) {
        const uno::Reference<text::XTextTablesSupplier> tables(document.text, uno::UNO_QUERY_THROW);
        const uno::Reference<text::XTextTable> table(
            tables->getTextTables()->getByName(toOUString(step.table)), uno::UNO_QUERY_THROW);
        text.set(table->getCellByName(toOUString(step.cell)), uno::UNO_QUERY_THROW);
    }
    const uno::Reference<text::XTextCursor> cursor = text->createTextCursor();
    cursor->gotoStart(false);
    // Within the cell, or within the body when the anchors are not used, the way is walked from
    // the very start.
    if (document.map)
        for (int32_t steps : document.map->movesBetween(target.path, 0, target.startStep))
            cursor->goRight(static_cast<sal_Int16>(steps), false);
    return cursor;
}

// Only a piece pasted at the end of the document, as a page is built, ends in its last element and brings
// its footnotes last.
void TLibreOfficeWordApplication::State::notePastedFootnotes(Document& document, int32_t footnotesBefore)
{
    const int32_t footnotes = FootnoteCount(document.component);
    // Nothing was brought along, so the place of the paste does not matter.
    if (footnotes <= footnotesBefore)
        return;
    const uno::Reference<text::XTextViewCursor> cursor = viewCursorOf(document);
    const uno::Reference<text::XTextRangeCompare> compare(cursor->getText(), uno::UNO_QUERY_THROW);
    // After a paste the view cursor stands behind the piece. A result of 0 means that its end is
    // also the end of the document; a piece pasted elsewhere is not noted.
    if (compare->compareRegionEnds(uno::Reference<text::XTextRange>(cursor.get()),
                                   document.text->getText()->getEnd()) != 0)
        return;
    // The first new footnote, their number, and the index of the last body element. With 3
    // footnotes before, 5 after and 12 elements in the body, this notes 3, 2 and 11.
    document.pieceFootnotes.push_back(
        {footnotesBefore, footnotes - footnotesBefore, BodyElementCount(document.component) - 1});
}

// A new document held still while the screen did not update is laid out before anything reads its pages.
void TLibreOfficeWordApplication::State::releaseLayout(Document& document)
{
    if (std::exchange(document.layoutHeld, false))
        uno::Reference<frame::XModel>(document.component, uno::UNO_QUERY_THROW)->unlockControllers();
}

void TLibreOfficeWordApplication::State::modified(Document& document)
{
    // To be called after each change of the text, as an old map would make later positions point
    // at the wrong characters. Clearing the key also keeps the document out of mapCache and from
    // being parked. The view, the view cursor and the body stay, since they follow the text by
    // themselves.
    document.contentKey.clear();
    document.map.reset();
    document.markup.reset();
    document.knownSelection.reset();
    document.pendingSelection.reset();
    document.anchors.clear();
    document.holdsFootnotes.reset();
}

// ---- the interface ----------------------------------------------------------------------------------

TLibreOfficeWordApplication::TLibreOfficeWordApplication(TLibreOfficeSettings settings)
    : state_(std::make_unique<State>(std::move(settings)))
{
}

TLibreOfficeWordApplication::~TLibreOfficeWordApplication()
{
    // Ends the office with the object, so that neither its process nor its profile is left behind.
    Disconnect();
}

void TLibreOfficeWordApplication::Connect()
{
    // The mutex is recursive because DocumentsOpenOld() calls this method while holding it.
    const std::lock_guard lock(state_->mutex);
    // Calling it again with a working office changes nothing, and the open documents stay.
    if (state_->connected && !state_->process.hasExited())
        return;
    // An office that went away may have left references, a process group and a profile; they are
    // cleared before start() puts new ones in their place.
    state_->forgetOffice();
    state_->start();
}

void TLibreOfficeWordApplication::Disconnect()
{
    const std::lock_guard lock(state_->mutex);
    try {
        // Closing documents can fail while the office is ending. The failure is only logged, and
        // forgetOffice() then does the rest, so the state ends disconnected either way.
        state_->stop();
    } catch (const std::exception& error) {
        qWarning("Ending LibreOffice: %s", error.what());
        state_->forgetOffice();
    }
}

bool TLibreOfficeWordApplication::IsConnected() const
{
    const std::lock_guard lock(state_->mutex);
    // The flag alone is not enough: it stays true after the office has died until some call
    // notices.
    return state_->connected && !state_->process.hasExited();
}

void TLibreOfficeWordApplication::AbandonCall()
{
    // Not under the state's mutex, which the call under way holds.
    state_->process.killGroup();
}

int TLibreOfficeWordApplication::OfficeProcessId() const
{
    const std::lock_guard lock(state_->mutex);
    return static_cast<int>(state_->process.pid());
}

QString TLibreOfficeWordApplication::OfficePipeSocket() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->process.pipeSocket();
}

void TLibreOfficeWordApplication::SetScreenUpdating(bool updating)
{
    const std::lock_guard lock(state_->mutex);
    state_->screenUpdating = updating;
    if (!updating)
        return;
    const TError what = callOf(TErrorCall::LayOutPages);
    for (State::Document& document : state_->documents)
        if (document.layoutHeld)
            state_->remote(what, [&] { state_->releaseLayout(document); });
}

void TLibreOfficeWordApplication::SetVisible(bool visible)
{
    const std::lock_guard lock(state_->mutex);
    // Recorded before the connection is checked, so that the wish holds for documents opened later
    // even if this call fails for want of an office.
    state_->visible = visible;
    const TError what = callOf(TErrorCall::ShowWindow);
    state_->requireConnection(what);
    // Each document gets a time limit of its own. A parked one is not in this list;
    // DocumentsOpenOld() shows its window when it is handed out again.
    for (State::Document& document : state_->documents) {
        state_->remote(what, [&] { state_->showWindow(document, visible); });
    }
}

void TLibreOfficeWordApplication::DocumentsOpenOld(const QString& fileName, const QString& passwordDocument)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::OpenFile, fileName);
    // Only an office that was running and went away is replaced. One that was never connected, or
    // was disconnected, leads to the error of the next line.
    if (state_->lost || (state_->connected && state_->process.hasExited()))
        Connect();
    state_->requireConnection(what);

    const QFileInfo info(fileName);
    // The cheap checks come before the digest and the loading, so an unsuitable file is refused
    // without the office being asked.
    if (const std::optional<TError> problem = DocumentFileProblem(QFile::encodeName(info.absoluteFilePath()),
                                                                  state_->settings.maxDocumentBytes))
        throw DocumentServerError(ErrorInCall(*problem, TErrorCall::OpenFile, fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw failed(what, TErrorKind::FileNotReadable, file.errorString());
    // The office reads a copy of a Rich Text file that includes pictures from elsewhere.
    std::optional<TRtfWithoutIncludedPictures> withoutIncludedPictures;
    QByteArray contentKey;
    // peek() leaves the reading position at the start, so whichever branch follows still reads the
    // whole file.
    if (file.peek(5) == "{\\rtf") {
        const QByteArray rtf = file.readAll();
        // The digest is that of the original bytes, not of the altered copy, so the next opening
        // of the same file matches the parked document and the cached text.
        contentKey = QCryptographicHash::hash(rtf, QCryptographicHash::Sha256);
        withoutIncludedPictures = RtfWithoutIncludedPictures(rtf);
    } else {
        contentKey = state_->fileDigest.of(file);
    }
    file.close();
    const QByteArray passwordKey =
        QCryptographicHash::hash(passwordDocument.toUtf8(), QCryptographicHash::Sha256);
    if (std::optional<State::Document> reopened =
            state_->takeParked(info.absoluteFilePath(), contentKey, passwordKey)) {
        // The same file may have been named differently this time, for instance by a relative
        // path; messages use the name given now, while fileName stays the absolute one.
        reopened->displayName = fileName;
        if (state_->visible)
            state_->remote(what, [&] { state_->showWindow(*reopened, true); });
        // The document comes back with its linked pictures already replaced and its revisions
        // accepted, so those steps are not repeated. Like a newly loaded one it goes to the front
        // and becomes the active one.
        state_->documents.insert(state_->documents.begin(), std::move(*reopened));
        state_->active = 0;
        return;
    }

    // Opened to be read only: macros do not run, links are not updated, and a question from the
    // office is answered by the handler at once instead of waiting for someone.
    std::vector<beans::PropertyValue> properties{
        property("ReadOnly", uno::Any(true)),
        property("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
        property("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
        property("InteractionHandler",
                 uno::Any(uno::Reference<task::XInteractionHandler>(state_->interactionHandler.get())))};
    // The password must stay the last property, because the second attempt below removes it with
    // pop_back().
    if (!passwordDocument.isEmpty())
        properties.push_back(property("Password", uno::Any(toOUString(passwordDocument))));
    // What the office says of a file it cannot read is its own internals, in English: the log keeps it, the
    // teacher is told what it means.
    const QString copyWithoutIncludedPictures = state_->profile + "/without-included-pictures.rtf";
    // Written into the instance's profile directory, which is private to it.
    if (withoutIncludedPictures) {
        QFile copy(copyWithoutIncludedPictures);
        // A full disk can show itself as a short write or only when the buffer is flushed, so the
        // number of bytes is compared and flush() is asked too. Otherwise the office would load a
        // truncated copy without complaint.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            copy.write(withoutIncludedPictures->rtf) != withoutIncludedPictures->rtf.size() || !copy.flush())
            throw failed(what, TErrorKind::CopyNotWritten, copy.errorString());
    }
    // Made before the loading, so the copy is removed on each way out from here on: after success,
    // after a refusal and after an exception.
    const auto removeCopy = qScopeGuard([&] {
        if (withoutIncludedPictures)
            QFile::remove(copyWithoutIncludedPictures);
    });
    const OUString loadedUrl = fileUrl(withoutIncludedPictures ? copyWithoutIncludedPictures : fileName);
    // Turns a failed load into a null reference, so that the code below can find out why the file
    // did not open. Used for both attempts, with whatever `properties` holds at that time.
    const auto loadOrNothing = [&] {
        try {
            return state_->loadToRead(what, loadedUrl, properties);
        } catch (const DocumentServerError& error) {
            // The office itself is gone, which says nothing about the file: there is nobody left
            // to ask a second time, so the error goes on to the caller.
            if (!state_->connected)
                throw;
            qWarning("LibreOffice could not load %s: %s", qUtf8Printable(fileName), error.what());
            return uno::Reference<lang::XComponent>();
        }
    };
    // One handler serves all openings, so a question about an earlier file must not count for this
    // one.
    state_->interactionHandler->reset();
    const uno::Reference<lang::XComponent> component = loadOrNothing();
    // The second attempt is made only when it can tell something new: the first failed, a password
    // was given, and no question about one was heard. A request for a password during the second
    // attempt then shows that the file is protected and the given password was wrong.
    if (!component.is() && !passwordDocument.isEmpty() && !state_->interactionHandler->passwordRequested()) {
        // A wrong password fails without a question; asking without one tells a protected document from a
        // damaged file.
        properties.pop_back();
        state_->interactionHandler->reset();
        const uno::Reference<lang::XComponent> unexpected = loadOrNothing();
        // The file opens once the password is left out. It is closed again rather than handed to
        // the caller, who asked for something else.
        if (unexpected.is()) {
            state_->remote(what, [&] { state_->closeComponent(unexpected); });
            throw failed(what, TErrorKind::NotADocument);
        }
    }
    if (!component.is()) {
        // The flag tells the cases apart. Asked, and none was given: a password is needed. Asked,
        // although one was given: it was wrong. Not asked at all: the file is not a document the
        // office can read.
        if (state_->interactionHandler->passwordRequested())
            throw failed(what,
                         passwordDocument.isEmpty() ? TErrorKind::PasswordNeeded : TErrorKind::WrongPassword);
        throw failed(what, TErrorKind::NotADocument);
    }

    State::Document document;
    document.component = component;
    document.fileName = info.absoluteFilePath();
    document.displayName = fileName;
    document.contentKey = contentKey;
    document.passwordKey = passwordKey;
    const bool textDocument = state_->remote(what, [&] {
        // A query that does not throw: a spreadsheet or a drawing simply gives a null reference,
        // which is reported as not a text document.
        document.text.set(component, uno::UNO_QUERY);
        if (!document.text.is())
            return false;
        // Any file at all can be taken for plain text; a test is never that.
        const uno::Reference<frame::XModel> model(component, uno::UNO_QUERY_THROW);
        // The loaded document lists the arguments it was opened with, among them the filter the
        // office chose. The first filter name found decides; without one the document is accepted.
        for (const beans::PropertyValue& argument : model->getArgs()) {
            OUString filter;
            if (argument.Name == "FilterName" && (argument.Value >>= filter))
                return filter != "Text" && filter != "Text (encoded)";
        }
        return true;
    });
    // The component is in no list yet, so it has to be closed here or it would stay loaded in the
    // office without an owner.
    if (!textDocument) {
        state_->remote(what, [&] { state_->closeComponent(component); });
        throw failed(what, TErrorKind::NotATextDocument);
    }
    try {
        // Before anything reads or copies the document: a page built from a linked picture would make the
        // office fetch it, or show a file from outside the test.
        document.linkedPictures = state_->remote(stepOf(what, TErrorCall::ReplaceLinkedPictures), [&] {
            // For a Rich Text file the addresses taken out of the copy are passed along, so that
            // these pictures can be listed too; for other files the list is empty.
            return UnlinkPictures(component, state_->remoteContext,
                                  withoutIncludedPictures ? withoutIncludedPictures->addresses
                                                          : std::vector<QString>{},
                                  state_->profile);
        });
        // The count is kept with the document, as the revisions can be counted only while they are
        // being accepted.
        document.acceptedRevisions = state_->remote(stepOf(what, TErrorCall::AcceptRevisions), [&] {
            KeepEquationsInTheirLines(component);
            if (HoldsComments(component))
                state_->controllerOf(document);
            return MakeReadAsPrinted(component);
        });
    } catch (const DocumentServerError&) {
        // Closed only if the office is still there: after officeLost() the component belongs to an
        // office that no longer exists.
        if (state_->connected)
            state_->remote(what, [&] { state_->closeComponent(component); });
        throw;
    }
    // Added only after the preparations succeeded, so a failed opening leaves the other documents
    // and the active one as they were.
    state_->documents.insert(state_->documents.begin(), std::move(document));
    state_->active = 0;
}

void TLibreOfficeWordApplication::DocumentsAddOld()
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::NewDocument);
    state_->requireConnection(what);
    State::Document document;
    // A document made this way has no file name and no digest. So its text is not cached, its
    // charts are not replaced, and on closing it is really closed instead of parked.
    document.component = state_->load(what, "private:factory/swriter", {});
    document.displayName = QString::fromUtf8("новый документ");
    state_->remote(what, [&] { document.text.set(document.component, uno::UNO_QUERY_THROW); });
    state_->documents.insert(state_->documents.begin(), std::move(document));
    state_->active = 0;
}

int32_t TLibreOfficeWordApplication::DocumentsCount()
{
    const std::lock_guard lock(state_->mutex);
    state_->requireConnection(callOf(TErrorCall::CountDocuments));
    return static_cast<int32_t>(state_->documents.size());
}

void TLibreOfficeWordApplication::DocumentsItemActivate(int32_t index)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::ActivateDocument, {}, {index});
    state_->requireConnection(what);
    // Counts from 1 with the newest document first: of three open ones, 1 is the last opened and 3
    // the oldest. The number of a document therefore grows by one with each that is opened after
    // it.
    if (index < 1 || index > static_cast<int32_t>(state_->documents.size()))
        throw failed(
            callOf(TErrorCall::ActivateDocument, {}, {index, static_cast<qint64>(state_->documents.size())}),
            TErrorKind::NoSuchDocument);
    state_->active = index - 1;
}

int32_t TLibreOfficeWordApplication::ActiveDocumentAcceptedRevisions()
{
    const std::lock_guard lock(state_->mutex);
    return state_->activeDocument(callOf(TErrorCall::CountRevisions)).acceptedRevisions;
}

int32_t TLibreOfficeWordApplication::ActiveDocumentEquations()
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::CountFormulas);
    State::Document& document = state_->activeDocument(what);
    return state_->remote(what, [&] { return EquationCount(document.component); });
}

std::vector<TLinkedPicture> TLibreOfficeWordApplication::ActiveDocumentLinkedPictures()
{
    const std::lock_guard lock(state_->mutex);
    return state_->activeDocument(callOf(TErrorCall::ListLinkedPictures)).linkedPictures;
}

TTextReading TLibreOfficeWordApplication::ActiveDocumentTextReading()
{
    const std::lock_guard lock(state_->mutex);
    State::Document& document = state_->activeDocument(callOf(TErrorCall::ReadDocumentText));
    // Called for its side effect: it fills in `reading` if the text has not been read yet.
    state_->mapOf(document);
    return document.reading;
}

int32_t TLibreOfficeWordApplication::WordsCount()
{
    const std::lock_guard lock(state_->mutex);
    State::Document& document = state_->activeDocument(callOf(TErrorCall::CountWords));
    return static_cast<int32_t>(state_->mapOf(document).words().size());
}

TWordRange TLibreOfficeWordApplication::WordsItem(int32_t n)
{
    const std::lock_guard lock(state_->mutex);
    State::Document& document = state_->activeDocument(callOf(TErrorCall::ReadWord, {}, {n}));
    const TTextMap& map = state_->mapOf(document);
    const auto& words = map.words();
    // Words count from 1 up to WordsCount(), which uses the same map. The error carries both the
    // number asked for and the number there are.
    if (n < 1 || n > static_cast<int32_t>(words.size()))
        throw failed(
            callOf(TErrorCall::None, state_->documentName(document), {n, static_cast<qint64>(words.size())}),
            TErrorKind::NoSuchWord);
    const TWordSpan& word = words[static_cast<size_t>(n - 1)];
    // `end` is the position after the last character: a word from 10 to 15 has the 5 characters 10
    // to 14.
    return TWordRange{map.characters().mid(word.start, word.end - word.start), word.start, word.end};
}

void TLibreOfficeWordApplication::SelectionSetRange(int32_t start, int32_t end)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::SelectCharacters, {}, {start, end});
    State::Document& document = state_->activeDocument(what);
    const TTextMap& map = state_->mapOf(document);
    const TTextTarget target = map.resolve(start, end);
    // Nothing is sent to the office here. Selecting many ranges just to read their text costs no
    // call; the view is moved by selectPending() when an operation needs it there.
    document.pendingSelection = target;
    document.pendingSelectionCall =
        callOf(TErrorCall::SelectCharacters, state_->documentName(document), {start, end});
    // Kept as the range the map says is really covered, which can differ from the one asked for.
    // SelectionText() and the listing methods read from this.
    document.knownSelection = std::make_pair(target.coveredStart, target.coveredEnd);
}

QString TLibreOfficeWordApplication::SelectionText()
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::ReadSelection);
    State::Document& document = state_->activeDocument(what);
    // Answered from the map without the office, and a pending selection stays pending. The map is
    // asked for as well, since positions mean nothing without it.
    if (document.knownSelection && document.map)
        return document.map->plainText(document.knownSelection->first, document.knownSelection->second);
    // Nothing is known by position, for instance after an edit, so the text comes from the
    // office's view.
    state_->selectPending(document);
    QString text =
        state_->remote(what, [&] { return toQString(state_->viewCursorOf(document)->getString()); });
    // The office separates paragraphs with a line feed; it is turned into the mark the map uses,
    // so both ways of reading give the same kind of text.
    text.replace(QChar(u'\n'), QChar(wordchars::ParagraphMark));
    return text;
}

QString TLibreOfficeWordApplication::SelectionTextAsSelected(bool fromTextStart)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::ReadSelectedText);
    State::Document& document = state_->activeDocument(what);
    // With `fromTextStart` the way is walked from the start of the text instead of from an anchor.
    // It has an effect only while the selection is still pending; one already made in the view is
    // read as it stands.
    state_->selectPending(document, fromTextStart);
    // The view's own selection: the view cursor reads nothing of a selection inside a table cell.
    QString text = state_->remote(what, [&] {
        const uno::Reference<view::XSelectionSupplier> selection(state_->controllerOf(document),
                                                                 uno::UNO_QUERY_THROW);
        const uno::Reference<container::XIndexAccess> ranges(selection->getSelection(), uno::UNO_QUERY_THROW);
        QString selected;
        // The view may hold several ranges; their texts are joined in the order the office lists
        // them, with nothing in between.
        for (sal_Int32 index = 0; index < ranges->getCount(); ++index)
            selected +=
                toQString(uno::Reference<text::XTextRange>(ranges->getByIndex(index), uno::UNO_QUERY_THROW)
                              ->getString());
        return selected;
    });
    text.replace(QChar(u'\n'), QChar(wordchars::ParagraphMark));
    return text;
}

namespace {

// Where the positions of a selection fall in its plain text, which leaves the objects out.
class TSelectionOffsets
{
public:
    // Counts once, from the start, the characters that are not objects. For a selection from 10 to
    // 15 that reads a, b, object, c, d, the table is 0, 1, 2, 2, 3, 4: position 13, the c, is at
    // offset 2 of the plain text "abcd". Both ends are clamped to the text, and an end before the
    // start gives an empty selection.
    TSelectionOffsets(const TTextMap& map, int32_t start, int32_t end)
        : start_(std::clamp(start, 0, map.length())), end_(std::clamp(end, start_, map.length()))
    {
        // One entry more than there are positions, so that the end of the selection has an offset
        // too.
        offsets_.reserve(static_cast<size_t>(end_ - start_) + 1);
        int32_t offset = 0;
        offsets_.push_back(offset);
        for (int32_t position = start_; position < end_; ++position) {
            if (map.characters().at(position) != QChar(wordchars::ObjectMark))
                ++offset;
            offsets_.push_back(offset);
        }
    }

    int32_t start() const { return start_; }
    int32_t end() const { return end_; }
    // The start belongs to the selection and the end does not.
    bool contains(int32_t position) const { return position >= start_ && position < end_; }
    // The offset of `position`, clamped to the selection.
    int32_t at(int32_t position) const
    {
        // A position before the selection gives 0 and one behind it gives the length of the plain
        // text, which is how stretches that reach beyond the selection get cut to it.
        return offsets_[static_cast<size_t>(std::clamp(position, start_, end_) - start_)];
    }

private:
    int32_t start_;
    int32_t end_;
    std::vector<int32_t> offsets_;
};

} // namespace

std::vector<TScriptStretch> TLibreOfficeWordApplication::SelectionScripts()
{
    const std::lock_guard lock(state_->mutex);
    State::Document& document = state_->activeDocument(callOf(TErrorCall::ReadSelectionIndexes));
    // Without a selection known by position there is nothing to measure from, so the list is
    // empty; that is the case after an edit.
    if (!document.knownSelection || !document.map)
        return {};
    const auto [start, end] = *document.knownSelection;
    const TSelectionOffsets offsets(*document.map, start, end);
    std::vector<TScriptStretch> stretches;
    // Those that reach into the selection, found at once (see markupOf); none overlaps another, so their
    // ends are in order too.
    const std::vector<TScriptStretch>& scripts = state_->markupOf(document).Scripts;
    // Finds the first stretch that ends after the selection's start. With stretches 5 to 7 and 20
    // to 22 and a selection from 7, the first is passed over, as its end of 7 is not inside, and
    // the search gives the second.
    auto stretch =
        std::upper_bound(scripts.begin(), scripts.end(), offsets.start(),
                         [](int32_t value, const TScriptStretch& item) { return value < item.End; });
    for (; stretch != scripts.end() && stretch->Start < offsets.end(); ++stretch) {
        const int32_t from = offsets.at(stretch->Start);
        const int32_t to = offsets.at(stretch->End);
        // A stretch that holds only objects shrinks to nothing in the plain text and is left out.
        if (to > from)
            stretches.push_back(TScriptStretch{from, to, stretch->Raised});
    }
    return stretches;
}

TSelectionLayout TLibreOfficeWordApplication::SelectionLayout()
{
    const std::lock_guard lock(state_->mutex);
    State::Document& document = state_->activeDocument(callOf(TErrorCall::ReadSelectionFormulasAndTables));
    if (!document.knownSelection || !document.map)
        return {};
    const auto [start, end] = *document.knownSelection;
    const TSelectionOffsets offsets(*document.map, start, end);
    TSelectionLayout layout;
    const std::vector<TFlatOdfMarkup::Formula>& formulas = state_->markupOf(document).Formulas;
    // A formula has one position, so the first one at or after the start is looked for; the loop
    // then runs until a formula lies outside the selection.
    auto formula = std::lower_bound(
        formulas.begin(), formulas.end(), offsets.start(),
        [](const TFlatOdfMarkup::Formula& item, int32_t value) { return item.Position < value; });
    for (; formula != formulas.end() && offsets.contains(formula->Position); ++formula)
        layout.Formulas.push_back({offsets.at(formula->Position), formula->StarMath});
    // A cell counts when its closing mark is selected; a selection that starts inside it takes the part.
    for (const TTextMap::CellSpan& cell : document.map->cellsClosingIn(offsets.start(), offsets.end()))
        layout.Cells.push_back({offsets.at(cell.start), offsets.at(cell.end - 1), cell.endsRow});
    return layout;
}

void TLibreOfficeWordApplication::SelectionCopy()
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::CopySelection);
    State::Document& document = state_->activeDocument(what);
    // Before the selection is made, because replacing a chart changes the body around it and drops
    // the anchors. The pending selection itself survives this and is made on the next line.
    state_->replaceCharts(document);
    state_->selectPending(document);
    // The piece copied before is let go first, with its labels and its source, so nothing of it
    // can be mixed with the new one if the copying fails.
    state_->releaseTransferable();
    state_->remote(callOf(TErrorCall::CopySelection, state_->documentName(document)), [&] {
        const uno::Reference<datatransfer::XTransferableSupplier> supplier(state_->controllerOf(document),
                                                                           uno::UNO_QUERY_THROW);
        state_->transferable = supplier->getTransferable();
        // A document as loaded is asked once; one typed or pasted into is asked every time.
        if (document.contentKey.isEmpty())
            document.holdsFootnotes.reset();
        else if (!document.holdsFootnotes)
            document.holdsFootnotes = FootnoteCount(document.component) > 0;
        // A document that was changed leaves the field empty, and `true` then makes the paste
        // count the footnotes, which is slower but misses none.
        state_->transferableMayHoldFootnotes = document.holdsFootnotes.value_or(true);
        // Asked once per document, and the answer outlives later changes.
        if (!document.numbersHeadings)
            document.numbersHeadings = NumbersItsHeadings(document.component);
        if (*document.numbersHeadings) {
            // Read from the view cursor, which is why the selection had to be made in the view
            // first. They are kept only if at least one is not empty: an empty list tells
            // SelectionPaste() that there is nothing to do.
            std::vector<OUString> labels =
                ParagraphLabels(uno::Reference<text::XTextRange>(state_->viewCursorOf(document).get()));
            if (std::any_of(labels.begin(), labels.end(),
                            [](const OUString& label) { return !label.isEmpty(); }))
                state_->transferableLabels = std::move(labels);
        }
    });
    // Lets closeComponent() and ActiveDocumentClose() see that the piece belongs to this document.
    state_->transferableSource = document.component;
}

void TLibreOfficeWordApplication::SelectionPaste()
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::Paste);
    State::Document& document = state_->activeDocument(what);
    if (!state_->transferable.is())
        throw failed(what, TErrorKind::NothingCopied);
    // The paste goes to the view's selection, so one that was only noted has to be made first.
    state_->selectPending(document);
    state_->remote(what, [&] {
        const uno::Reference<datatransfer::XTransferableSupplier> supplier(state_->controllerOf(document),
                                                                           uno::UNO_QUERY_THROW);
        // A piece from a document without footnotes cannot bring any, which saves counting them
        // twice for each piece of a long page.
        const bool mayBringFootnotes = state_->transferableMayHoldFootnotes;
        const int32_t footnotesBefore = mayBringFootnotes ? FootnoteCount(document.component) : 0;
        const uno::Reference<text::XTextViewCursor> cursor = state_->viewCursorOf(document);
        // A cursor just before the insertion point stays before what is pasted there.
        std::vector<OUString> labels = state_->transferableLabels;
        uno::Reference<text::XParagraphCursor> before;
        if (!labels.empty()) {
            before.set(cursor->getText()->createTextCursorByRange(cursor->getStart()), uno::UNO_QUERY_THROW);
            // At the start of a paragraph the step back leads into the paragraph before. The range
            // from there to the end of the piece then has one paragraph more than was copied, so
            // an empty label goes in front: "1." and "2." become "", "1." and "2.". At the very
            // start of the text the step fails, and the labels stay as they are.
            if (before->isStartOfParagraph()) {
                if (before->goLeft(1, false))
                    labels.insert(labels.begin(), OUString());
            } else {
                // Inside a paragraph one step back stays in the same paragraph, so the labels need
                // no extra entry.
                before->goLeft(1, false);
            }
        }
        supplier->insertTransferable(state_->transferable);
        if (before.is()) {
            // Stretches the cursor from its place before the piece to the view cursor behind it,
            // so that it covers what was pasted.
            before->gotoRange(cursor->getEnd(), true);
            // Refused when the paragraphs do not fit the labels; the piece itself stays pasted,
            // only without them.
            if (!WriteMissingLabels(uno::Reference<text::XTextRange>(before, uno::UNO_QUERY_THROW), labels))
                qWarning("The outline labels of a piece pasted into \"%s\" were left out: its paragraphs are "
                         "not the ones copied",
                         qUtf8Printable(state_->documentName(document)));
        }
        if (mayBringFootnotes)
            state_->notePastedFootnotes(document, footnotesBefore);
    });
    // The pasted text has made the map and the positions of this document out of date; the copied
    // piece is kept and can be pasted again.
    state_->modified(document);
}

void TLibreOfficeWordApplication::SelectionCollapse(int32_t direction)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::CollapseSelection);
    State::Document& document = state_->activeDocument(what);
    // The word processor's directions: 0 collapses to the end, 1 to the start.
    if (direction != 0 && direction != 1)
        throw failed(callOf(TErrorCall::CollapseSelection, {}, {direction}), TErrorKind::UnknownDirection);
    // The collapse happens in the view, so the selection has to be there first.
    state_->selectPending(document);
    state_->remote(what, [&] {
        const uno::Reference<text::XTextViewCursor> cursor = state_->viewCursorOf(document);
        if (direction == 0)
            cursor->collapseToEnd();
        else
            cursor->collapseToStart();
    });
    // The positions can be followed without asking the office: a selection from 10 to 15 becomes
    // 15 to 15 with direction 0 and 10 to 10 with direction 1. The text has not changed, so the
    // map stays valid and modified() is not called.
    if (document.knownSelection) {
        const int32_t at = direction == 0 ? document.knownSelection->second : document.knownSelection->first;
        document.knownSelection = std::make_pair(at, at);
    }
}

void TLibreOfficeWordApplication::SelectionTypeText(const QString& text)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::TypeText);
    State::Document& document = state_->activeDocument(what);
    state_->selectPending(document);
    state_->remote(what, [&] {
        const uno::Reference<text::XTextViewCursor> cursor = state_->viewCursorOf(document);
        // The last argument replaces what is selected, as typing over a selection does. The text
        // is put in through the cursor's own text, so it also works inside a table cell.
        cursor->getText()->insertString(uno::Reference<text::XTextRange>(cursor.get()), toOUString(text),
                                        true);
        // Leaves the insertion point behind the new text, so the next text typed follows it.
        cursor->collapseToEnd();
    });
    state_->modified(document);
}

void TLibreOfficeWordApplication::SelectionInsertAfter(const QString& text)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::InsertAfter);
    State::Document& document = state_->activeDocument(what);
    state_->selectPending(document);
    state_->remote(what, [&] {
        const uno::Reference<text::XTextViewCursor> cursor = state_->viewCursorOf(document);
        // Asked before the insertion, which may itself move or stretch the view cursor.
        const bool collapsed = cursor->isCollapsed();
        const uno::Reference<text::XText> body = cursor->getText();
        // A separate cursor at the end of the selection: what is selected stays, and with `true`
        // below this cursor comes to cover just the inserted text.
        const uno::Reference<text::XTextCursor> inserted = body->createTextCursorByRange(cursor->getEnd());
        body->insertString(uno::Reference<text::XTextRange>(inserted.get()), toOUString(text), true);
        // A bare insertion point is put back to the start of the new text, so that the next line
        // selects exactly that.
        if (collapsed)
            cursor->gotoRange(inserted->getStart(), false);
        // Extends the selection to the end of the insertion: the old selection and the new text
        // are selected together.
        cursor->gotoRange(inserted->getEnd(), true);
    });
    state_->modified(document);
}

void TLibreOfficeWordApplication::SelectionInsertBreak(int32_t type)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::InsertBreak);
    State::Document& document = state_->activeDocument(what);
    // Checked before the selection is made, so a refused call changes nothing in the view or the
    // text.
    if (type != wdPageBreak)
        throw failed(callOf(TErrorCall::InsertBreak, {}, {type}), TErrorKind::UnknownBreak);
    state_->selectPending(document);
    state_->remote(what, [&] { InsertPageBreakAtCursor(state_->viewCursorOf(document)); });
    state_->modified(document);
}

void TLibreOfficeWordApplication::SelectionInsertTable(const std::vector<QStringList>& rows,
                                                       double fontPoints)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::InsertTable);
    State::Document& document = state_->activeDocument(what);
    state_->selectPending(document);
    state_->remote(what, [&] {
        InsertTableAtCursor(document.component, state_->viewCursorOf(document), rows, fontPoints);
    });
    // The table shifts the positions behind it, so the map has to be read anew.
    state_->modified(document);
}

void TLibreOfficeWordApplication::SelectionInsertFile(const QString& fileName)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::InsertFile, fileName);
    State::Document& document = state_->activeDocument(what);
    // False for a folder as well as for a path that does not exist; found out here, before the
    // office is asked.
    if (!QFileInfo(fileName).isFile())
        throw failed(what, TErrorKind::NoSuchFile);
    state_->selectPending(document);
    state_->remote(what, [&] { InsertDocumentAtCursor(state_->viewCursorOf(document), fileUrl(fileName)); });
    state_->modified(document);
}

int32_t TLibreOfficeWordApplication::ActiveDocumentPageCount()
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::CountPages);
    State::Document& document = state_->activeDocument(what);
    state_->selectPending(document);
    return state_->remote(what, [&] {
        state_->releaseLayout(document);
        // Pages exist only in a view, so a document that was loaded without one gets it here.
        return PageCountOf(document.component, state_->controllerOf(document));
    });
}

void TLibreOfficeWordApplication::ActiveDocumentSaveAs(const QString& fileName, int32_t fileFormat)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::SaveAs, fileName);
    State::Document& document = state_->activeDocument(what);
    // Chosen first, so an unsupported format is refused before the document is prepared or the
    // disk is looked at.
    const char* filter = nullptr;
    if (fileFormat == wdFormatHTML)
        filter = "HTML (StarWriter)";
    else if (fileFormat == FormatDocument)
        filter = "MS Word 97";
    else if (fileFormat == wdFormatPDF)
        filter = "writer_pdf_Export";
    else if (fileFormat == wdFormatOpenDocumentText)
        filter = "writer8";

    else
        throw failed(callOf(TErrorCall::SaveAs, fileName, {fileFormat}), TErrorKind::UnsupportedFormat);
    const QFileInfo target(fileName);
    // Checked here so that the error can name the folder as well as the file, instead of passing
    // on a general failure to write.
    if (!target.absoluteDir().exists()) {
        TError missing = what;
        missing.OtherFile = target.absolutePath();
        throw failed(std::move(missing), TErrorKind::NoFolder);
    }
    state_->remote(what, [&] {
        state_->releaseLayout(document);
        // Only a web page gets these preparations. They work on the open document itself and not
        // on a copy, so it stays changed after the file is written.
        if (fileFormat == wdFormatHTML) {
            DrawEquationsSharply(document.component, state_->remoteContext, state_->profile);
            AnchorFloatingObjectsForTheExport(document.component);
            if (!document.pieceFootnotes.empty()) {
                // The list is emptied as it is handed over, so saving the same page a second time
                // does not write the same notes again.
                WriteFootnotesUnderPieces(document.component, state_->controllerOf(document),
                                          std::exchange(document.pieceFootnotes, {}));
                // The notes were copied through the view, whose selection is now in the page's last note.
                state_->modified(document);
            }
        }
        const uno::Reference<frame::XStorable> storable(document.component, uno::UNO_QUERY_THROW);
        // A PDF holds the pages the document counts (ActiveDocumentPageCount): not the blank ones the
        // office would put in for a left or right page of its own.
        const beans::PropertyValue pdfOptions[] = {property("IsSkipEmptyPages", uno::Any(true))};
        // FilterData has to stay last: the count given below is 3 for a PDF and 2 otherwise, which
        // leaves it out for the formats it does not belong to.
        const beans::PropertyValue properties[] = {
            property("FilterName", uno::Any(OUString::createFromAscii(filter))),
            property("Overwrite", uno::Any(true)),
            property("FilterData", uno::Any(uno::Sequence<beans::PropertyValue>(pdfOptions, 1)))};
        storable->storeToURL(fileUrl(fileName), uno::Sequence<beans::PropertyValue>(
                                                    properties, fileFormat == wdFormatPDF ? 3 : 2));
    });
}

void TLibreOfficeWordApplication::ActiveDocumentClose(bool saveChanges)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::CloseDocument);
    State::Document& document = state_->activeDocument(what);
    const TError named = callOf(TErrorCall::CloseDocument, state_->documentName(document));
    if (saveChanges) {
        // There is no place to store a document that was not read from a file; it has to go
        // through ActiveDocumentSaveAs().
        if (document.fileName.isEmpty())
            throw failed(named, TErrorKind::NewDocumentWithoutFile);
        state_->remote(named, [&] {
            const uno::Reference<frame::XStorable> storable(document.component, uno::UNO_QUERY_THROW);
            // The error thrown inside the action passes through remote() unchanged. The document
            // stays open, since it has not been taken off the list yet.
            if (storable->isReadonly())
                throw failed(named, TErrorKind::ReadOnlyDocument);
            storable->store();
        });
    }
    const int closed = state_->active;
    // A document read from a file and left as it was loaded is kept for its next opening.
    const bool keep =
        !saveChanges && !document.fileName.isEmpty() && !document.contentKey.isEmpty() && !state_->visible;
    // Taken off the list before the office is asked to close it, so a failing close leaves no
    // half-closed document there. From here on `document` must not be used: it was moved from, and
    // its place is gone after the erase.
    State::Document taken = std::move(document);
    state_->documents.erase(state_->documents.begin() + closed);
    // The index stays where it is unless the last one was closed. Of three documents, closing
    // index 0 leaves 0 active, closing index 2 makes 1 active, and closing the only one gives -1.
    state_->active =
        state_->documents.empty() ? -1 : std::min(closed, static_cast<int>(state_->documents.size()) - 1);
    if (keep) {
        // A parked document does not go through closeComponent() now, so the copied piece that
        // belongs to it is released here.
        if (state_->transferableSource.is() && state_->transferableSource == taken.component)
            state_->releaseTransferable();
        // Kept first, so that a failure in closing the one kept before loses neither.
        std::optional<State::Document> previous = std::exchange(state_->parked, std::move(taken));
        // Only one document is kept at a time; the one it replaces is closed here, and an error
        // names that one and not the document just parked.
        if (previous)
            state_->remote(callOf(TErrorCall::CloseDocument, state_->documentName(*previous)),
                           [&] { state_->closeComponent(previous->component); });
        return;
    }
    state_->remote(named, [&] { state_->closeComponent(taken.component); });
}

void TLibreOfficeWordApplication::PrepareForPagesInBackground()
{
    const std::lock_guard lock(state_->mutex);
    // There is work only for a parked document without a view in a connected, invisible office.
    // Calling it at any other time does nothing.
    if (state_->visible || !state_->connected || !state_->parked || state_->parked->controller.is())
        return;
    try {
        // The view is stored in the parked document itself, so takeParked() hands it out along
        // with the rest and the first page does not wait for it.
        state_->remote(callOf(TErrorCall::PrepareForPages, state_->documentName(*state_->parked)),
                       [&] { state_->controllerOf(*state_->parked); });
    } catch (const DocumentServerError& error) {
        // The page that needs the view makes it again and reports what fails.
        qWarning("The test document could not be got ready for its pages: %s", error.what());
    } catch (const std::exception& error) {
        qWarning("Getting the test document ready for its pages failed: %s", error.what());
    }
}

void TLibreOfficeWordApplication::ConvertDocument(const QString& sourceFile, const QString& targetFile,
                                                  const QString& filterName, const QString& password)
{
    const std::lock_guard lock(state_->mutex);
    TError what = callOf(TErrorCall::Convert, sourceFile);
    // The error names both files, whichever of them the failure is about.
    what.OtherFile = targetFile;
    state_->requireConnection(what);
    // The document is loaded outside the list, so the active document and the numbers of the
    // others do not change.
    const uno::Reference<lang::XComponent> component = state_->load(what, fileUrl(sourceFile), {});
    if (!component.is())
        throw failed(what, TErrorKind::NotOpened);
    try {
        state_->remote(what, [&] {
            std::vector<beans::PropertyValue> properties{
                property("FilterName", uno::Any(toOUString(filterName))),
                property("Overwrite", uno::Any(true))};
            // The password goes to the file being written, not to the loading of the source.
            if (!password.isEmpty())
                properties.push_back(property("Password", uno::Any(toOUString(password))));
            const uno::Reference<frame::XStorable> storable(component, uno::UNO_QUERY_THROW);
            storable->storeToURL(fileUrl(targetFile),
                                 uno::Sequence<beans::PropertyValue>(
                                     properties.data(), static_cast<sal_Int32>(properties.size())));
        });
    } catch (...) {
        // The source must not stay loaded after a failure. With the office gone there is nothing
        // to close, and the first error is passed on.
        if (state_->connected)
            state_->remote(what, [&] { state_->closeComponent(component); });
        throw;
    }
    // Outside the try block, so that a failure in this closing does not lead to a second one in
    // the handler above.
    state_->remote(what, [&] { state_->closeComponent(component); });
}

void TLibreOfficeWordApplication::SaveTableAsSpreadsheet(
    const std::vector<std::vector<TSpreadsheetCell>>& rows, const QString& fileName,
    TSpreadsheetFormat format)
{
    const std::lock_guard lock(state_->mutex);
    const TError what = callOf(TErrorCall::SaveAs, fileName);
    state_->requireConnection(what);
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists()) {
        TError missing = what;
        missing.OtherFile = target.absolutePath();
        throw failed(std::move(missing), TErrorKind::NoFolder);
    }
    // The width of the longest row; it stays 0 when there are no rows or only empty ones.
    size_t columns = 0;
    for (const std::vector<TSpreadsheetCell>& row : rows)
        columns = std::max(columns, row.size());
    // Every row as wide as the widest: the office takes a rectangle of cells at once.
    uno::Sequence<uno::Sequence<uno::Any>> cells(static_cast<sal_Int32>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        // A row is padded with empty strings up to the common width: next to a row of three cells,
        // one with a single cell gets two empty ones.
        uno::Sequence<uno::Any> line(static_cast<sal_Int32>(columns));
        uno::Any* values = line.getArray();
        for (size_t c = 0; c < columns; ++c) {
            // The length is checked before the cell is read, as a short row has no cell there.
            if (c >= rows[r].size())
                values[c] <<= OUString();
            else if (rows[r][c].Number)
                values[c] <<= *rows[r][c].Number;
            else
                values[c] <<= toOUString(rows[r][c].Text);
        }
        cells.getArray()[r] = line;
    }
    const uno::Reference<lang::XComponent> component = state_->load(what, "private:factory/scalc", {});
    if (!component.is())
        throw failed(what, TErrorKind::NotOpened);
    // Runs on each way out from here, also after an exception. A failure to close is logged
    // instead of thrown, because the guard works in a destructor, which an exception must not
    // leave.
    const auto closeIt = qScopeGuard([&] {
        if (state_->connected)
            try {
                state_->remote(what, [&] { state_->closeComponent(component); });
            } catch (const DocumentServerError& error) {
                qWarning("The spreadsheet %s was not closed: %s", qUtf8Printable(fileName), error.what());
            }
    });
    state_->remote(what, [&] {
        const uno::Reference<sheet::XSpreadsheetDocument> document(component, uno::UNO_QUERY_THROW);
        const uno::Reference<container::XIndexAccess> sheets(document->getSheets(), uno::UNO_QUERY_THROW);
        const uno::Reference<sheet::XSpreadsheet> sheet(sheets->getByIndex(0), uno::UNO_QUERY_THROW);
        // An empty table has no range to fill: its last column or row would come out as -1. The
        // file is still written, with an empty sheet.
        if (!rows.empty() && columns > 0) {
            const uno::Reference<sheet::XCellRangeData> range(
                sheet->getCellRangeByPosition(0, 0, static_cast<sal_Int32>(columns) - 1,
                                              static_cast<sal_Int32>(rows.size()) - 1),
                uno::UNO_QUERY_THROW);
            // The data must have exactly the shape of the range. The range is given column first
            // and with both ends included: 4 rows of 3 cells go from 0, 0 to 2, 3.
            range->setDataArray(cells);
        }
        const beans::PropertyValue properties[] = {
            property("FilterName",
                     uno::Any(OUString::createFromAscii(
                         format == TSpreadsheetFormat::Xlsx ? "Calc MS Excel 2007 XML" : "calc8"))),
            property("Overwrite", uno::Any(true))};
        const uno::Reference<frame::XStorable> storable(component, uno::UNO_QUERY_THROW);
        storable->storeToURL(fileUrl(fileName), uno::Sequence<beans::PropertyValue>(properties, 2));
    });
}

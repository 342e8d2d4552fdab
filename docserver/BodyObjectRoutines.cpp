// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/BodyObjectRoutines.h"

#include <utility>

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/provider/XScriptProvider.hpp>
#include <com/sun/star/script/provider/theMasterScriptProviderFactory.hpp>

#include "docserver/UnoStrings.h"

using namespace css;
using rtl::OUString;

namespace {

// Finds where the objects anchored as characters stand in a document's body by running a Basic
// routine inside the office. On first use `install` writes the routine's source into the
// application's script library and keeps the resulting script in `routine_`. After that, each
// `placedObjects` call is one `invoke`, whose answer `numbersOf` turns into plain numbers. A
// failed installation, a Basic error or an answer of the wrong shape ends in `Unavailable`, while
// a `DisposedException` passes through unchanged.
constexpr char Library[] = "BodyReading";
// The library and module names serve twice, as keys under which `install` stores the source and as
// parts of the address in `scriptUri`, so both uses must go through these constants.
constexpr char Module[] = "Objects";

// The routine answers with numbers, or with the text of the Basic error that stopped it. It walks as
// PlainTextBodyObjects, PlainTextOffsets and BodyStepsMatch (UnoTextReader.cpp) walk: a change there is a
// change here.
constexpr char Source[] = R"basic(Option Explicit

' How many characters of the body's plain text come before each object anchored as a character in the body:
' the count, then the offsets. An object's mark stands at its offset plus one for each object before it, and
' the cursor, moved by that many steps, must find the object there: -1 alone when it does not. Objects that
' the drawing page lists out of document order come to that as well, since the cursor only moves on.
Function PlacedObjects(oDocument As Object) As Variant
    On Error GoTo Failed
    Dim oBody As Object, oShapes As Object, oShape As Object, oAnchor As Object, oStart As Object
    Dim oCursor As Object, oSteps As Object
    Dim nShapes As Long, nCount As Long, nBefore As Long, nStep As Long, nMove As Long, i As Long
    Dim aOffsets() As Long
    oBody = oDocument.getText()
    oShapes = oDocument.getDrawPage()
    nShapes = oShapes.getCount()
    ReDim aOffsets(0 To nShapes) As Long
    oCursor = oBody.createTextCursor()
    oCursor.gotoStart(False)
    oSteps = oBody.createTextCursor()
    oSteps.gotoStart(False)
    For i = 0 To nShapes - 1
        oShape = oShapes.getByIndex(i)
        If oShape.getPropertyValue("AnchorType") = com.sun.star.text.TextContentAnchorType.AS_CHARACTER Then
            oAnchor = oShape.getAnchor()
            If EqualUnoObjects(oAnchor.getText(), oBody) Then
                oStart = oAnchor.getStart()
                oCursor.gotoRange(oStart, True)
                nBefore = nBefore + Len(oCursor.getString())
                oCursor.collapseToEnd()
                Do While nStep < nBefore + nCount
                    nMove = nBefore + nCount - nStep
                    If nMove > 32000 Then nMove = 32000
                    If Not oSteps.goRight(nMove, False) Then
                        PlacedObjects = Array(-1)
                        Exit Function
                    End If
                    nStep = nStep + nMove
                Loop
                If oBody.compareRegionStarts(oSteps, oStart) <> 0 Then
                    PlacedObjects = Array(-1)
                    Exit Function
                End If
                nCount = nCount + 1
                aOffsets(nCount) = nBefore
            End If
        End If
    Next i
    aOffsets(0) = nCount
    PlacedObjects = aOffsets
    Exit Function
Failed:
    PlacedObjects = "line " & Erl & ": " & Error$
End Function
)basic";

// For "PlacedObjects" this gives
// "vnd.sun.star.script:BodyReading.Objects.PlacedObjects?language=Basic&location=application". The
// location has to agree with the application-wide library container that `install` writes to.
OUString scriptUri(const char* routine)
{
    return OUString::createFromAscii("vnd.sun.star.script:") + OUString::createFromAscii(Library) + "." +
           OUString::createFromAscii(Module) + "." + OUString::createFromAscii(routine) +
           "?language=Basic&location=application";
}

// The numbers a routine answered with; Unavailable for the error it reported instead.
std::vector<int32_t> numbersOf(const uno::Any& answer)
{
    OUString error;
    // A string can only be the text from the routine's `Failed` handler, since its other exits
    // answer with arrays.
    if (answer >>= error)
        throw TBodyObjectRoutines::Unavailable{toQString(error)};
    std::vector<int32_t> numbers;
    // Basic makes an array of Long a sequence of them, and one of small numbers a sequence of shorts.
    uno::Sequence<sal_Int32> longs;
    if (answer >>= longs) {
        numbers.assign(longs.begin(), longs.end());
        return numbers;
    }
    uno::Sequence<sal_Int16> shorts;
    if (answer >>= shorts) {
        numbers.assign(shorts.begin(), shorts.end());
        return numbers;
    }
    // Elements may also arrive wrapped one by one. Extracting into sal_Int32 widens the smaller
    // integer types but refuses a string or a double, which ends in `Unavailable`.
    uno::Sequence<uno::Any> items;
    if (!(answer >>= items)) {
        // A bare number counts as a list of one, so a lone -1 still reads as {-1} in
        // `placedObjects`.
        sal_Int32 single = 0;
        if (!(answer >>= single))
            throw TBodyObjectRoutines::Unavailable{"an answer of the type " +
                                                   toQString(answer.getValueTypeName())};
        return {single};
    }
    for (const uno::Any& item : items) {
        sal_Int32 number = 0;
        if (!(item >>= number))
            throw TBodyObjectRoutines::Unavailable{"an answer holding " + toQString(item.getValueTypeName())};
        numbers.push_back(number);
    }
    return numbers;
}

// The office going away is the caller's to report; anything else the routine meets makes it unavailable.
uno::Any invoke(const uno::Reference<script::provider::XScript>& routine,
                const uno::Sequence<uno::Any>& arguments)
{
    // `XScript::invoke` demands these two for parameters that a script changes; the routine
    // changes none, so they are dropped.
    uno::Sequence<sal_Int16> outIndex;
    uno::Sequence<uno::Any> out;
    try {
        return routine->invoke(arguments, outIndex, out);
    } catch (const lang::DisposedException&) {
        // This handler must stay ahead of the next one: `DisposedException` derives from
        // `uno::Exception` and would otherwise be turned into `Unavailable`.
        throw;
    } catch (const uno::Exception& error) {
        throw TBodyObjectRoutines::Unavailable{toQString(error.Message)};
    }
}

} // namespace

// Only keeps the context; the office is first asked for something when `install` runs.
TBodyObjectRoutines::TBodyObjectRoutines(const uno::Reference<uno::XComponentContext>& context)
    : context_(context)
{
}

void TBodyObjectRoutines::install()
{
    // `routine_` is assigned by the last step of the installation, so a set reference means that
    // every step succeeded.
    if (routine_.is())
        return;
    // A failed installation is not tried again by this object: each later call throws the same
    // message at once.
    if (installFailure_)
        throw Unavailable{*installFailure_};
    try {
        const uno::Reference<script::XLibraryContainer> libraries(
            context_->getServiceManager()->createInstanceWithContext(
                "com.sun.star.script.ApplicationScriptLibraryContainer", context_),
            uno::UNO_QUERY_THROW);
        const OUString library = OUString::createFromAscii(Library);
        const OUString module = OUString::createFromAscii(Module);
        // A profile is the office's alone and new with it, but one office may be handed the routine twice.
        if (!libraries->hasByName(library))
            libraries->createLibrary(library);
        else if (!libraries->isLibraryLoaded(library))
            libraries->loadLibrary(library);
        // A library that already existed has been loaded by now, which has to come before its
        // modules are looked up.
        const uno::Reference<container::XNameContainer> modules(libraries->getByName(library),
                                                                uno::UNO_QUERY_THROW);
        const uno::Any source(OUString::fromUtf8(Source));
        // `insertByName` throws for a name already present and `replaceByName` for one that is
        // absent, hence the check. Replacing also puts the current source in place of whatever the
        // module held.
        if (modules->hasByName(module))
            modules->replaceByName(module, source);
        else
            modules->insertByName(module, source);
        const uno::Reference<script::provider::XScriptProvider> provider =
            script::provider::theMasterScriptProviderFactory::get(context_)->createScriptProvider(
                uno::Any(OUString()));
        // The script is looked up by its address, so the module must already be stored.
        routine_ = provider->getScript(scriptUri("PlacedObjects"));
    } catch (const lang::DisposedException&) {
        // Leaves `installFailure_` unset, so the loss of the office is not remembered as a failure
        // of the routine.
        throw;
    } catch (const uno::Exception& error) {
        installFailure_ = toQString(error.Message);
        throw Unavailable{*installFailure_};
    }
}

// Gives one offset per object anchored as a character in the body, in document order, not counting
// the marks of earlier objects. With offsets {5, 9} the marks stand at 5 and at 9 + 1 = 10. An
// empty vector means no such objects; nullopt means that the routine's cursor did not find an
// object where it was expected.
std::optional<std::vector<int32_t>>
TBodyObjectRoutines::placedObjects(const uno::Reference<text::XTextDocument>& document)
{
    install();
    const uno::Any argument(document);
    std::vector<int32_t> answer = numbersOf(invoke(routine_, uno::Sequence<uno::Any>(&argument, 1)));
    // Must come before the check below, which would take the -1 for a broken count and throw.
    if (answer == std::vector<int32_t>{-1})
        return std::nullopt;
    // The first number is the count, so the answer needs at least one element more than it says.
    if (answer.empty() || answer.front() < 0 || static_cast<size_t>(answer.front()) >= answer.size())
        throw Unavailable{QStringLiteral("offsets that do not add up")};
    // The routine sizes its array by all shapes, leaving unused zeros at the end. With four
    // shapes, two of them counted, {2, 5, 9, 0, 0} is cut to {2, 5, 9}, and dropping the count
    // leaves {5, 9}.
    answer.resize(static_cast<size_t>(answer.front()) + 1);
    answer.erase(answer.begin());
    return answer;
}

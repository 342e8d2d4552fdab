// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QDir>

#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/script/XLibraryContainer2.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "docserver/BodyObjectRoutines.h"
#include "docserver/OfficeProcess.h"
#include "docserver/PlainTextReader.h"
#include "docserver/TextExport.h"
#include "docserver/UnoTextReader.h"
#include "docserver/UnoStrings.h"
#include "docserver/ViewlessLoading.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/TestEnvironment.h"

using namespace css;
using namespace testsupport;

namespace {

// An office of the test's own, its profile removed and its process group ended with the test.
struct OwnOffice
{
    // The parent directory has to be set first, because MakeOfficeProfile builds the profile from
    // it, and StartOffice then needs both the settings and that profile to bring up the process
    // and hand back its context.
    explicit OwnOffice(const QString& directory)
    {
        settings.profileParent = directory + "/office";
        profile = MakeOfficeProfile(settings.profileParent);
        context = StartOffice(process, settings, profile);
    }
    // The order matters: the context reference is dropped while the office still runs, and the
    // profile directory goes last, after the process is finished, so that no running office is
    // using the files being deleted.
    ~OwnOffice()
    {
        context.clear();
        process.finish();
        QDir(profile).removeRecursively();
    }

    // UNO_QUERY_THROW turns a failed load, or a document that is not a text one, into an exception
    // here, so callers never get an empty reference.
    uno::Reference<text::XTextDocument> load(const QString& path)
    {
        const uno::Reference<text::XTextDocument> document(
            LoadWithoutView(context, fileUrl(path), {property("ReadOnly", uno::Any(true))}),
            uno::UNO_QUERY_THROW);
        // This second reference keeps the document held for as long as the OwnOffice lives, even
        // if the caller drops its own.
        documents.emplace_back(document, uno::UNO_QUERY_THROW);
        return document;
    }

    TLibreOfficeSettings settings;
    QString profile;
    TOfficeProcess process;
    uno::Reference<uno::XComponentContext> context;
    std::vector<uno::Reference<util::XCloseable>> documents;
};

// Where the routine cannot be put into the office (here a library of its name that may not be changed),
// the pictures are placed call by call, to the same characters; and the routine is not tried again.
TEST(BodyObjectRoutinesTest, WhereTheRoutineCannotBePutInThePicturesArePlacedCallByCallAlike)
{
    const QString directory = temporaryDirectory();
    const QString path = directory + "/pictures.doc";
    // Five pictures go in, but only the inline ones stand as characters of the text: one between
    // the words, two side by side and one after the floating picture.
    makeWordDocument(path, odfParagraph(odfText("!!")) +
                               odfParagraph(odfText("До") + odfInlinePicture() + odfText("после")) +
                               odfParagraph(odfInlinePicture() + odfInlinePicture()) +
                               odfParagraph(odfFloatingPicture() + odfText("и") + odfInlinePicture()));
    OwnOffice office(directory);
    const uno::Reference<text::XTextDocument> document = office.load(path);
    const TTextExport exportText(uno::Reference<lang::XComponent>(document, uno::UNO_QUERY_THROW),
                                 office.profile);

    // Without a third argument no routine is used, which makes this result the yardstick for the
    // two later readings.
    const std::optional<TTextMap> callByCall = ReadBodyFromPlainText(document, exportText);
    ASSERT_TRUE(callByCall);
    TBodyObjectRoutines working(office.context);
    const auto objects = PlainTextBodyObjects(document);
    ASSERT_TRUE(objects);
    // The routine's answer is checked against offsets worked out separately from the listed
    // objects, before the reader relies on it.
    EXPECT_EQ(working.placedObjects(document), PlainTextOffsets(document->getText(), *objects));
    const std::optional<TTextMap> inTheOffice = ReadBodyFromPlainText(document, exportText, &working);
    ASSERT_TRUE(inTheOffice);
    EXPECT_EQ(inTheOffice->characters(), callByCall->characters());
    // 1 + 2 + 1 inline pictures give 4 marks; the floating one adds none.
    EXPECT_EQ(callByCall->characters().count(QChar(wordchars::ObjectMark)), 4);

    const uno::Reference<script::XLibraryContainer2> libraries(
        office.context->getServiceManager()->createInstanceWithContext(
            "com.sun.star.script.ApplicationScriptLibraryContainer", office.context),
        uno::UNO_QUERY_THROW);
    // A library of this name must already exist, since the container throws for an unknown one.
    // The container belongs to the whole application, so the lock has to come after the working
    // reads.
    libraries->setLibraryReadOnly("BodyReading", true);
    TBodyObjectRoutines refused(office.context);
    // The second pass shows that an object which has already failed throws Unavailable again
    // rather than returning offsets.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_THROW(refused.placedObjects(document), TBodyObjectRoutines::Unavailable);
    }
    // The reader has to catch Unavailable itself and still return a full map.
    const std::optional<TTextMap> fallenBack = ReadBodyFromPlainText(document, exportText, &refused);
    ASSERT_TRUE(fallenBack);
    EXPECT_EQ(fallenBack->characters(), callByCall->characters());
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>

#include <QFile>
#include <QStringList>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include "checker/FileEquations.h"
#include "checker/TestListing.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ZipPackage.h"

using namespace testsupport;

namespace {

// Compares the equations that EquationsInFile finds in a Word file on disk with the number the
// office reports after loading that file, and checks the warning a listing gives when the office
// has fewer. Documents made by the document factory cover ordinary files, while zip packages and
// compound files put together here cover ZIP64 records, damage and equation streams in odd places.
// The last test uses a recording application instead of an office, so each case can set the loaded
// count by hand. The body built here is shared by most of the tests: two formulas in a line of
// text and one floating, hence the expected counts of 3.
QString withEquations()
{
    return odfParagraph(odfText("Если ") + odfFormula("x = 2") + odfText(", то угол равен ") +
                        odfFormula("a^2") + odfText(".")) +
           odfParagraph(odfFloatingFormula("b^2", true));
}

class FileEquations : public WithSuiteOffice<>
{
};

// Counted in the file the way the office loads them: a checker that miscounted would warn of equations
// lost that are on the page.
TEST_F(FileEquations, CountsWhatTheOfficeLoadsFromWordFiles)
{
    const QString directory = temporaryDirectory();
    struct Case
    {
        const char* file;
        QString body;
        int32_t equations;
        // Defaulted so that rows without a footer can leave it out. The one row that sets it
        // expects 4: the 3 of the body and the one beside the page label.
        QString footer = {};
    };
    // An equation right after its footnote's mark, and one alone in its note (a display equation).
    const QString inFootnotes = odfParagraph(
        odfText("Сноска") + odfFootnoteHolding(odfParagraph(odfFormula("a^2") + odfText(" — площадь."))) +
        odfText(" и ещё одна") + odfFootnoteHolding(odfParagraph(odfFormula("b = 3"))));
    // The notes add 2 to the body's 3, and without the body they must still give 2, so notes are
    // counted even where the main text has no equation. The plain rows hold an inline picture,
    // which must not be taken for an equation.
    const Case cases[] = {
        {"equations.docx", withEquations(), 3},
        {"equations.doc", withEquations(), 3},
        {"footnotes.docx", withEquations() + inFootnotes, 5},
        {"footnotes.doc", withEquations() + inFootnotes, 5},
        {"only-footnotes.docx", inFootnotes, 2},
        {"footer.docx", withEquations(), 4, odfParagraph(odfText("Страница ") + odfFormula("n"))},
        {"plain.docx", odfParagraph(odfText("Без формул")) + odfParagraph(odfInlinePicture()), 0},
        {"plain.doc", odfParagraph(odfText("Без формул")) + odfParagraph(odfInlinePicture()), 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        const QString path = directory + "/" + test.file;
        makeWordDocument(path, test.body, {}, test.footer);
        // The file is counted before the office opens it, and both numbers must equal the expected
        // one, so an error shared by the two would show as well. The office's count is of its
        // active document, so each document is opened just before the question and closed before
        // the next row.
        EXPECT_EQ(EquationsInFile(path), test.equations);
        office->DocumentsOpenOld(path, {});
        EXPECT_EQ(office->ActiveDocumentEquations(), test.equations);
        office->ActiveDocumentClose(false);
    }
}

TEST_F(FileEquations, NothingIsCountedInWhatIsNoWordFile)
{
    const QString directory = temporaryDirectory();
    const QString docx = directory + "/whole.docx";
    makeWordDocument(docx, withEquations());
    // A whole package is read back so that the cut case is a true first half of one. A zip archive
    // keeps its directory of members at the end, so that half has real data in front and nothing
    // that lists it.
    const QByteArray bytes = readBytes(docx);
    struct Case
    {
        const char* file;
        QByteArray content;
    };
    // The text row holds the very names an equation goes by, in a file that is no zip archive: a
    // plain search of the bytes would count it.
    const Case cases[] = {
        {"text.docx", "m:oMath <m:oMath> Equation Native"},
        {"cut.docx", bytes.left(bytes.size() / 2)},
        {"empty.doc", {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        writeBytes(directory + "/" + test.file, test.content);
        EXPECT_EQ(EquationsInFile(directory + "/" + test.file), 0);
    }
    EXPECT_EQ(EquationsInFile(directory + "/missing.docx"), 0);
}

// A package written with ZIP64 records counts as any other; a damaged one counts nothing rather than what
// its damaged part seems to hold.
TEST(FileEquationsInPackages, AZip64PackageIsCountedAndADamagedOneIsNot)
{
    // Three equations: one bare in the body, one inside m:oMathPara and one in the footer. The
    // wrapper must not count beside the m:oMath it holds, or the total would be 4.
    const std::vector<std::pair<QByteArray, QByteArray>> members = {
        {"[Content_Types].xml", "<Types/>"},
        {"word/document.xml", "<w:body><m:oMath>a</m:oMath><m:oMathPara><m:oMath>b</m:oMath></m:oMathPara>"},
        {"word/footer1.xml", "<w:ftr><m:oMath>n</m:oMath></w:ftr>"},
    };
    std::vector<std::pair<QByteArray, QByteArray>> damagedFirst = members;
    // In the damaged packages the document part comes first, in the place of the content types;
    // the intact rows keep the usual order.
    std::swap(damagedFirst[0], damagedFirst[1]);
    const struct
    {
        const char* file;
        QByteArray content;
        int32_t equations;
    } cases[] = {
        {"plain.docx", storedZipPackage(members), 3},
        {"zip64.docx", storedZipPackage(members, {.Zip64 = true}), 3},
        {"damaged.docx", storedZipPackage(damagedFirst, {.WrongChecksum = true}), 0},
        {"damaged-zip64.docx", storedZipPackage(damagedFirst, {.Zip64 = true, .WrongChecksum = true}), 0},
    };
    const QString directory = temporaryDirectory();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        writeBytes(directory + "/" + test.file, test.content);
        EXPECT_EQ(EquationsInFile(directory + "/" + test.file), test.equations);
    }
}

// A compound file of these streams, each path's storages made as they are first named.
void writeCompoundFile(const QString& path, const QStringList& streams)
{
    GError* failure = nullptr;
    GsfOutput* file = gsf_output_stdio_new(QFile::encodeName(path).constData(), &failure);
    // ASSERT_TRUE can stand here because the helper returns void. On failure it leaves only this
    // helper, not the test that called it.
    ASSERT_TRUE(file) << failure->message;
    GsfOutfile* root = gsf_outfile_msole_new(file);
    // Every storage is kept under its full path, with the root under the empty one, so that a
    // storage shared by several streams is created once and its parent can be looked up.
    std::map<QString, GsfOutfile*> storages{{QString(), root}};
    for (const QString& stream : streams) {
        QString parent;
        const QStringList steps = stream.split('/');
        // Goes over every step but the last, which names the stream itself. For
        // "ObjectPool/_1/Equation Native" it makes "ObjectPool" and then "ObjectPool/_1", each
        // inside the one before.
        for (qsizetype step = 0; step + 1 < steps.size(); ++step) {
            const QString storage = parent.isEmpty() ? steps[step] : parent + "/" + steps[step];
            if (!storages.contains(storage))
                storages[storage] = GSF_OUTFILE(
                    gsf_outfile_new_child(storages[parent], steps[step].toUtf8().constData(), true));
            parent = storage;
        }
        GsfOutput* content =
            gsf_outfile_new_child(storages[parent], steps.last().toUtf8().constData(), false);
        // The length is passed outright because the content has zero bytes, at which a C string
        // would end.
        gsf_output_write(content, 4, reinterpret_cast<const guint8*>("\x1c\0\0\0"));
        gsf_output_close(content);
        g_object_unref(content);
    }
    // A child must be closed before the storage that holds it. A storage's path begins with its
    // parent's and so sorts after it; going backwards gives "ObjectPool/_2", "ObjectPool/_1",
    // "ObjectPool" and the root last.
    for (auto it = storages.rbegin(); it != storages.rend(); ++it) {
        gsf_output_close(GSF_OUTPUT(it->second));
        g_object_unref(it->second);
    }
    // Released only after the root is closed, since closing the root still writes to this output.
    g_object_unref(file);
}

// Only the document's objects count: an "Equation Native" stream anywhere else in the compound file is no
// equation on the page.
TEST(FileEquationsInWord97, TheEquationObjectsOfTheObjectPoolAreCounted)
{
    const QString directory = temporaryDirectory();
    // In the first file _3 is an object without an "Equation Native" stream, so three objects give
    // 2. In the second, the streams at the root and under Data are passed over and only the one in
    // the pool counts.
    const struct
    {
        const char* file;
        QStringList streams;
        int32_t equations;
    } cases[] = {
        {"two.doc",
         {"WordDocument", "ObjectPool/_1/\x01Ole", "ObjectPool/_1/Equation Native",
          "ObjectPool/_2/Equation Native", "ObjectPool/_3/\x01Ole"},
         2},
        {"stray.doc",
         {"WordDocument", "Equation Native", "Data/Equation Native", "ObjectPool/_1/Equation Native"},
         1},
        {"no-pool.doc", {"WordDocument", "1Table"}, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        const QString path = directory + "/" + test.file;
        writeCompoundFile(path, test.streams);
        EXPECT_EQ(EquationsInFile(path), test.equations);
    }
}

// An office without its formula module drops every one of Word's equations on load.
TEST(LostEquations, TheCheckerWarnsOfEquationsTheOfficeDidNotLoad)
{
    const QString path = temporaryDirectory() + "/equations.docx";
    // A real file is needed even though the words come from the recording application: the 3 in
    // the warning is counted in the file, the second number is what the application says it
    // loaded.
    makeWordDocument(path, odfParagraph("TestBegin") + odfParagraph("!!") + withEquations() +
                               odfParagraph("**") + odfParagraph(odfText("Да")) + odfParagraph("**") +
                               odfParagraph(odfText("Нет")) + odfParagraph("TestEnd"));
    const QStringList words{"TestBegin\r", "!!\r", "Если ", ", ",   "то ",   "угол ",  "равен ",
                            ".\r",         "**\r", "Да\r",  "**\r", "Нет\r", "TestEnd"};
    struct Case
    {
        const char* name;
        int32_t loaded;
        QStringList warnings;
    };
    const Case cases[] = {
        {"none loaded", 0, {LostEquationsWarning.arg(3).arg(0)}},
        {"some loaded", 2, {LostEquationsWarning.arg(3).arg(2)}},
        {"all loaded", 3, {}},
        {"a server that cannot tell", -1, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RecordingWordApplication wordApp;
        wordApp.addDocument(path, words);
        // The row with -1 sets nothing, so the application has no count to give. That must lead to
        // no warning, unlike a count of 0, which means that all 3 were lost.
        if (test.loaded >= 0)
            wordApp.setLoadedEquations(path, test.loaded);
        TTest loaded;
        TAdditionalQuestions additional;
        const TLoadOutcome outcome = LoadTestDocument(wordApp, path, {}, loaded, additional);
        ASSERT_EQ(outcome.Status, TLoadStatus::Loaded);
        const TTestListing listing = ListTest(wordApp, path, {}, loaded, additional, outcome.Remarks);
        EXPECT_EQ(listing.Warnings, test.warnings);
    }
}

} // namespace

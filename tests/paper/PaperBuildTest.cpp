// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "paper/PaperBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordedTestDocument.h"
#include "tests/support/RecordingWordApplication.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

namespace {

// Builds printed variants against a recording server instead of an office, and checks what the
// caller is told, what is saved and what is left in the output folder. The fixture holds one valid
// request, which the tests use as it is or alter to provoke a refusal. A successful build, a
// cancelled one, a failed save and a refused request are covered, and the key's rows are compared
// directly with the drawn variants. After a build that reached the server, no document may stay
// open.
const QString DocumentName = "/tests/paper.doc";

// GoogleTest makes a new fixture for each test, so changes to the request or recorded calls do not
// carry over.
struct PaperBuildFixture : testing::Test
{
    RecordedTestDocument document{4, 2};
    RecordingWordApplication server;
    TPaperRequest request;
    QString folder;

    PaperBuildFixture()
    {
        server.addDocument(DocumentName, document.words);
        request.TestFile = DocumentName;
        request.TestName = QString::fromUtf8("Физика");
        request.Test = document.test;
        request.AdditionalQuestions = document.qualitative;
        request.Seed = 11;
        request.Count = 3;
        request.Qualitative = true;
        // Named after the running test, so that tests do not see each other's files. It is
        // deliberately not created here: the refusal test relies on its absence.
        folder = testsupport::temporaryDirectory() + "/" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        request.OutputFolder = folder;
    }

    // Hidden entries are listed too, so a temporary file left behind would be noticed. The names
    // come sorted, which the comparisons with whole lists rely on; a folder that does not exist
    // gives an empty list.
    QStringList folderEntries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(PaperBuildFixture, EachVariantTakesAnEvenNumberOfPagesAndTheFilesAreWritten)
{
    std::vector<std::pair<int32_t, int32_t>> told;
    ASSERT_EQ(BuildPaperVariants(server, request,
                                 [&](int32_t done, int32_t count) {
                                     // Returning true lets the build go on; the cancellation test
                                     // returns false.
                                     told.emplace_back(done, count);
                                     return true;
                                 }),
              TPaperOutcome::Written);
    // Told as the questions are copied, never backwards, to the end.
    ASSERT_GE(told.size(), 4u);
    EXPECT_EQ(told.front(), std::make_pair(0, 3));
    EXPECT_EQ(told.back(), std::make_pair(3, 3));
    // Equal neighbours are allowed, since progress may be told several times while the same number
    // of variants is done.
    for (size_t i = 1; i < told.size(); ++i)
        EXPECT_LE(told[i - 1].first, told[i].first);
    EXPECT_EQ(folderEntries(), (QStringList{PaperVariantsOdtName, PaperVariantsPdfName, PaperKeyPdfName}));

    // The variants' document: a page break before each variant after the first, and one more after each
    // variant that ended on an odd page; the recording server counts a page per break.
    // Each variant's own document, then the variants together, then the key.
    const QStringList saves = server.callsNamed({"ActiveDocumentSaveAs"});
    // Three variants, the joint document as PDF and ODT, and the key make six. Fatal, because the
    // checks below index up to saves[5].
    ASSERT_EQ(saves.size(), 6);
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(saves[k - 1].endsWith(QStringLiteral("/variant-%1.odt, 23)").arg(k)))
            << saves[k - 1].toStdString();
    EXPECT_TRUE(saves[3].endsWith(QStringLiteral("/Варианты.pdf, 17)"))) << saves[3].toStdString();
    EXPECT_TRUE(saves[4].endsWith(QStringLiteral("/Варианты.odt, 23)"))) << saves[4].toStdString();
    EXPECT_TRUE(saves[5].endsWith(QStringLiteral("/Ключ.pdf, 17)"))) << saves[5].toStdString();
    const QString pdf =
        QString::fromUtf8(testsupport::readBytes(QDir(folder).filePath(PaperVariantsPdfName)));
    // Two breaks separate the three variants, and each of the three ends on an odd page and gets
    // one more: 2 + 3 = 5.
    EXPECT_EQ(pdf.count(u'\f'), 5);
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(pdf.contains(QString::fromUtf8("Вариант %1").arg(k))) << k;
    EXPECT_TRUE(pdf.contains(QString::fromUtf8("Бланк ответов")));
    // Every document opened was closed.
    EXPECT_EQ(server.openDocumentCount(), 0);
}

// Draws 30 variants without the server and checks each cell of the key against RightPosition() of
// the question it stands for, so an error in either rows or columns shows up.
TEST_F(PaperBuildFixture, TheKeyGivesTheRightPositionOfEveryQuestionOfEveryVariant)
{
    const std::vector<TPaperVariant> variants =
        DrawPaperVariants(request.Test, request.AdditionalQuestions, request.Seed, 30, false);
    const std::vector<QStringList> rows = PaperKeyRows(variants, 2, 20);
    // One heading row and 30 variant rows, so variant 0 is found in rows[1].
    ASSERT_EQ(rows.size(), 31u);
    EXPECT_EQ(rows[0], (QStringList{QString(), "3", "4"}));
    for (size_t variant = 0; variant < 30; ++variant) {
        SCOPED_TRACE(variant + 1);
        ASSERT_EQ(rows[variant + 1].size(), 3);
        EXPECT_EQ(rows[variant + 1][0], QString::fromUtf8("В%1").arg(variant + 1));
        // Cell 0 holds the variant's name, so the question at index 2, headed "3", is in cell 1
        // and the one at index 3 in cell 2.
        for (size_t place = 2; place < 4; ++place)
            EXPECT_EQ(rows[variant + 1][qsizetype(place) - 1],
                      QString::number(variants[variant].Questions[place].RightPosition()));
    }
}

// Stops one build by its callback and another by a failing save, and expects the file already in
// the folder to survive both with nothing added.
TEST_F(PaperBuildFixture, CancelledOrFailedLeavesTheFolderAsItWas)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    // Has the name of a real output file, so a build that replaced it too early would be caught by
    // its bytes.
    testsupport::writeBytes(QDir(folder).filePath(PaperVariantsPdfName), "older variants");

    // Answers false as soon as two of the three variants are done, so the build is cancelled with
    // work already behind it.
    EXPECT_EQ(BuildPaperVariants(server, request, [](int32_t done, int32_t) { return done < 2; }),
              TPaperOutcome::Cancelled);
    EXPECT_EQ(folderEntries(), QStringList{PaperVariantsPdfName});
    EXPECT_EQ(server.openDocumentCount(), 0);

    // The office cannot write the key.
    server.failOn("ActiveDocumentSaveAs", 6, "the printer driver failed");
    // The server's error must reach the caller with its text intact; a normal return would run
    // into ADD_FAILURE.
    try {
        BuildPaperVariants(server, request);
        ADD_FAILURE() << "a save that failed fails the build";
    } catch (const DocumentServerError& error) {
        EXPECT_EQ(error.Error().SystemText, "the printer driver failed");
    }
    EXPECT_EQ(folderEntries(), QStringList{PaperVariantsPdfName});
    EXPECT_EQ(testsupport::readBytes(QDir(folder).filePath(PaperVariantsPdfName)), "older variants");
    // Documents must be closed on the way out of an exception as well.
    EXPECT_EQ(server.openDocumentCount(), 0);
}

TEST_F(PaperBuildFixture, RefusesWhatCannotBePrintedBeforeTheOfficeIsAsked)
{
    // A plain file used as the parent of a folder, so that creating the folder cannot succeed.
    const QString file = testsupport::temporaryDirectory() + "/a-file";
    testsupport::writeBytes(file, "x");
    const struct
    {
        const char* name;
        // The rows use 0 and 501, the values just outside the accepted range of 1 to 500.
        int32_t count;
        QString folder;
        QString says;
    } cases[] = {
        {"no variants", 0, folder, QString::fromUtf8("Число вариантов должно быть от 1 до 500, а не 0")},
        {"too many", 501, folder, QString::fromUtf8("Число вариантов должно быть от 1 до 500, а не 501")},
        {"folder in a file", 2, file + "/variants",
         QString::fromUtf8("Не удалось создать папку «%1/variants»").arg(file)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the calls of the row before, so that the check for no calls speaks of this row
        // alone.
        server.clearCalls();
        request.Count = c.count;
        request.OutputFolder = c.folder;
        try {
            BuildPaperVariants(server, request);
            ADD_FAILURE() << "refused";
        } catch (const TPaperError& error) {
            EXPECT_EQ(error.message(), c.says);
        }
        EXPECT_TRUE(server.calls().isEmpty());
        // In the two rows with a bad count this is the requested folder, so the count has to be
        // refused before the folder is made.
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

} // namespace

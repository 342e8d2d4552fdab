// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/ErrorTexts.h"
#include "checker/TestListing.h"
#include "model/Loader.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/MarkerCases.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SuiteOffice.h"

using namespace testsupport;

namespace {

// The teacher's listing, read by a real office, of a test whose markers are followed by a sign, a bracket,
// quotes and the rest, one document per format the program reads.
class MarkerListing : public WithSuiteOffice<testing::TestWithParam<QString>>
{
};

TEST_P(MarkerListing, EveryRangeStartsRightAfterItsMarker)
{
    // The parameter is the file extension with its dot, so it names the file and with it the
    // format that is written.
    const QString fileName = temporaryDirectory() + "/markers" + GetParam();
    makeDocumentAsNamed(fileName, odfParagraphs(markerCaseParagraphs()));
    TTest test;
    TAdditionalQuestions additional;
    const TLoadOutcome outcome = LoadTestDocument(*office, fileName, {}, test, additional);
    // On failure the server's own error is printed, as the status alone would not say why a format
    // could not be read.
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
    const TTestListing listing = ListTest(*office, fileName, {}, test, additional, outcome.Remarks);

    const std::vector<MarkerCaseQuestion> expected = markerCaseQuestions();
    ASSERT_EQ(listing.Questions.size(), static_cast<qsizetype>(expected.size()));
    const QJsonArray json =
        QJsonDocument::fromJson(ListingAsJson(listing).toUtf8()).object().value("questions").toArray();
    // Both lists must have the expected length before the loop, which indexes them with one
    // counter.
    ASSERT_EQ(json.size(), listing.Questions.size());
    for (size_t q = 0; q < expected.size(); ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        const auto n = static_cast<qsizetype>(q);
        EXPECT_EQ(listing.Questions[n].Text, expected[q].Text);
        // The list and the JSON are held against the same expected variants, so a sign lost after
        // a marker shows up in whichever form drops it.
        EXPECT_EQ(listing.Questions[n].Variants, expected[q].Variants);
        EXPECT_EQ(json[n].toObject().value("text").toString(), expected[q].Text);
        EXPECT_EQ(json[n].toObject().value("variants").toVariant().toStringList(), expected[q].Variants);
    }
    ASSERT_EQ(listing.QualitativeQuestions.size(), 1);
    EXPECT_EQ(listing.QualitativeQuestions[0].Question, MarkerCaseQualitativeQuestion);
    EXPECT_EQ(listing.QualitativeQuestions[0].Answer, MarkerCaseModelAnswer);
    // Variants −2 and 2 differ, so no warning says the right one cannot be told from a wrong one.
    EXPECT_EQ(listing.Warnings,
              QStringList{QString::fromUtf8("Вопрос №4 без текста: ученик увидит только варианты ответа.")});
    // The first variant begins with a minus sign right after its marker. If the range started one
    // character late, both variants would read "2".
    EXPECT_TRUE(ListingAsText(listing).contains(QString::fromUtf8("  + 1. −2   (правильный)\n    2. 2\n")))
        << ListingAsText(listing).toStdString();
    // Loading and listing must each have closed the document they opened in the shared office.
    EXPECT_EQ(office->DocumentsCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, MarkerListing, testing::ValuesIn(MarkerCaseFormats),
                         [](const testing::TestParamInfo<QString>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot is cut off: ".docx" becomes "docx".
                             return info.param.mid(1).toStdString();
                         });

} // namespace

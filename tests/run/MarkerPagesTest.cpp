// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <numeric>

#include <QFile>
#include <QTextDocument>

#include "app/ErrorTexts.h"
#include "model/Loader.h"
#include "report/QualitativeQuestionText.h"
#include "run/PageBuilder.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/MarkerCases.h"
#include "tests/support/PagePiece.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SuiteOffice.h"

using namespace testsupport;

namespace {

// The pages a real office builds of a test whose markers are followed by a sign, a bracket, quotes and the
// rest, one document per format the program reads.
class MarkerPages : public WithSuiteOffice<testing::TestWithParam<QString>>
{
protected:
    // Each format gets its own document, written by the office and then loaded. The ASSERT is
    // fatal, and gtest does not run a test body after a fatal failure in SetUp, so the body may
    // count on a loaded test.
    void SetUp() override
    {
        // The parameter carries its leading dot, so it is joined to the name directly. The page
        // goes to a path of its own beside the test document.
        state = pageRunState(*office, temporaryDirectory() + "/markers" + GetParam(),
                             temporaryDirectory() + "/markers-page.htm");
        makeDocumentAsNamed(state.TestFileName, odfParagraphs(markerCaseParagraphs()));
        const TLoadOutcome outcome =
            LoadTestDocument(*office, state.TestFileName, {}, state.Test, state.AdditionalQuestions);
        ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
    }

    // The text the learner reads on the page last built, blanks run together.
    QString pageText() const
    {
        QFile page(state.PagePath);
        // A page that cannot be read becomes a text of its own, so the comparison fails and prints
        // the path.
        if (!page.open(QIODevice::ReadOnly))
            return "no page at " + state.PagePath;
        QTextDocument shown;
        shown.setHtml(QString::fromUtf8(page.readAll()));
        return shown.toPlainText().simplified();
    }

    // Reports a failed save without ending the test, so the remaining pages are still built and
    // compared.
    static void saveFailed(const TError& failure) { ADD_FAILURE() << ErrorText(failure).toStdString(); }

    TRunState state;
};

TEST_P(MarkerPages, EveryRangeStartsRightAfterItsMarker)
{
    const std::vector<MarkerCaseQuestion> expected = markerCaseQuestions();
    // Fatal, because the loop below indexes the loaded questions by the expected count.
    ASSERT_EQ(state.Test.Questions.size(), expected.size());
    for (size_t q = 0; q < expected.size(); ++q) {
        SCOPED_TRACE("question " + std::to_string(q + 1));
        const TQuestion& question = state.Test.Questions[q];
        EXPECT_EQ(question.Beginning, expected[q].Text);

        state.CurrentQuestion = static_cast<int32_t>(q);
        // The order 0, 1, 2 and so on puts variant v under the number v + 1, so the expected text
        // needs no knowledge of a shuffle.
        std::vector<int32_t> documentOrder(question.Answers.size());
        std::iota(documentOrder.begin(), documentOrder.end(), 0);
        BuildQuestionPageInOrder(state, documentOrder, saveFailed);
        QString shown = expected[q].Text;
        // A question "Q" with variants "A" and "B" gives "Q 1) A 2) B", the same single line that
        // pageText() makes of the page's paragraphs.
        for (qsizetype v = 0; v < expected[q].Variants.size(); ++v)
            shown += QString(" %1) %2").arg(v + 1).arg(expected[q].Variants[v]);
        EXPECT_EQ(pageText(), shown.simplified());
    }

    BuildPage(state, CorrectAnswerPagePieces(state.Test.Questions[0]), saveFailed);
    EXPECT_EQ(pageText(),
              expected[0].Text + QString::fromUtf8(" Правильный ответ: ") + expected[0].Variants[0]);

    // Exactly one item must have been loaded, as the next line takes the first without a check.
    ASSERT_EQ(state.AdditionalQuestions.Items.size(), 1u);
    const TAdditionalQuestion& item = state.AdditionalQuestions.Items[0];
    BuildPage(state, QualitativeAnswerPagePieces(item), saveFailed);
    EXPECT_EQ(pageText(), MarkerCaseQualitativeQuestion + QString::fromUtf8(" Правильный ответ: ") +
                              MarkerCaseModelAnswer);
    // The same question is read straight from the document, not through a built page; white space
    // around it does not count.
    EXPECT_EQ(ReadQualitativeQuestionText(*office, state.TestFileName, {}, item).trimmed(),
              MarkerCaseQualitativeQuestion);
    // Every page build and text read above must have closed the documents it opened.
    EXPECT_EQ(office->DocumentsCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, MarkerPages, testing::ValuesIn(MarkerCaseFormats),
                         [](const testing::TestParamInfo<QString>& info) {
                             // gtest allows only letters, digits and underscores in a test name,
                             // so the extension loses its dot.
                             return info.param.mid(1).toStdString();
                         });

} // namespace

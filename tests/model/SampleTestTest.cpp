// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QTextDocument>
#include <QUrl>

#include "app/ErrorTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "model/RunState.h"
#include "run/PageBuilder.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"

using namespace testsupport;

namespace {

// The sample test that teachers are pointed at must load as it is written and show its formatting: it is
// the first test most of them open, and they copy its layout.
class SampleTest : public WithSuiteOffice<testing::Test>
{
protected:
    // A copy in the test's own directory, so that nothing the office does touches the source tree.
    void SetUp() override
    {
        // The loader and, through the state, the page builder work with the same office.
        state.WordApp = office;
        state.TestFileName = temporaryDirectory() + "/sample.fodt";
        state.PagePath = temporaryDirectory() + "/sample-page.htm";
        // QFile::copy does not overwrite, so a copy left by an earlier test would make the
        // assertion below fail.
        QFile::remove(state.TestFileName);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(SAMPLE_TEST), state.TestFileName));
        // Fills the questions that the tests read from the state. A fatal failure here keeps the
        // test body from running on a half-loaded test.
        outcome = LoadTestDocument(*office, state.TestFileName, {}, state.Test, state.AdditionalQuestions);
        ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
    }

    TRunState state;
    TLoadOutcome outcome;
};

// Joins the words from first to last, both included, so first greater than last gives an empty
// string. The document must be open, because the text is read from the office word by word.
// simplified() turns paragraph ends and runs of blanks into single spaces, which lets the expected
// texts be written on one line.
QString wordsText(TWordApplication& app, int32_t first, int32_t last)
{
    QString text;
    for (int32_t word = first; word <= last; ++word)
        text += app.WordsItem(word).Text;
    return text.simplified();
}

TEST_F(SampleTest, LoadsEveryQuestionWithItsCorrectVariantFirst)
{
    // A remark in one of these lists would mean that some part of the sample was not taken as it
    // was written.
    EXPECT_TRUE(outcome.Remarks.DroppedQuestions.empty());
    EXPECT_TRUE(outcome.Remarks.StrayVariants.empty());
    EXPECT_TRUE(outcome.Remarks.StrayModelAnswers.empty());
    EXPECT_TRUE(outcome.Remarks.QualitativeWithoutAnswer.empty());

    struct Expected
    {
        size_t variants;
        // Text of the variant at index 0, where the loaded test keeps the correct one.
        const char* correct;
    };
    // Questions 2 and 4 put their variants' marker in front of the text, the others on a line of its own.
    const Expected expected[] = {
        {3, "c2 = a12 + a22"}, {4, "H2SO4"}, {3, "Лёд"}, {4, "Л. Н. Толстой"}, {3, "Волга"},
    };
    // Fatal, because the loop below indexes the questions by the size of the expected table.
    ASSERT_EQ(state.Test.Questions.size(), std::size(expected));
    // The positions checked below are word numbers, so the document has to be open again for their
    // text to be read.
    office->DocumentsOpenOld(state.TestFileName, {});
    for (size_t n = 0; n < std::size(expected); ++n) {
        SCOPED_TRACE("question " + std::to_string(n + 1));
        const std::vector<TAnswer>& answers = state.Test.Questions[n].Answers;
        ASSERT_EQ(answers.size(), expected[n].variants);
        // Reading starts one word after FirstWord, which leaves the marker out: with FirstWord 10
        // and LastWord 13, words 11 to 13 are compared.
        EXPECT_EQ(wordsText(*office, answers[0].FirstWord + 1, answers[0].LastWord),
                  QString::fromUtf8(expected[n].correct));
    }

    ASSERT_TRUE(state.AdditionalQuestions.Present);
    ASSERT_EQ(state.AdditionalQuestions.Items.size(), 2u);
    const TAdditionalQuestion& second = state.AdditionalQuestions.Items[1];
    EXPECT_EQ(wordsText(*office, second.QuestionFirst + 1, second.QuestionLast),
              QString::fromUtf8("Почему лёд не тонет в воде?"));
    // Only the opening of the model answer is compared, so the rest of it can be reworded without
    // touching this test.
    EXPECT_TRUE(wordsText(*office, second.AnswerFirst + 1, second.AnswerLast)
                    .startsWith(QString::fromUtf8("Плотность льда")));
    office->ActiveDocumentClose(false);
}

// Builds the page of the first question and checks it twice: the HTML source by patterns, for
// formatting and picture, then the plain text that QTextDocument makes of it, for the wording a
// learner reads.
TEST_F(SampleTest, FirstQuestionPageKeepsTheTeachersFormattingAndPicture)
{
    state.CurrentQuestion = 0;
    // Stands in for the random draw: successive calls give 0, 1, 2 and so on modulo n, so the
    // order of the variants is the same on every run and each result stays below n.
    int32_t draws = 0;
    BuildQuestionPage(
        state, [&draws](int32_t n) { return draws++ % n; }, [] {},
        [](const TError& failure) { ADD_FAILURE() << ErrorText(failure).toStdString(); });
    // The page builder has to close the document it opened.
    EXPECT_EQ(office->DocumentsCount(), 0);

    QFile page(state.PagePath);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // Line breaks in the written page become single spaces; the \s* in the patterns below allows
    // for those left next to tags.
    const QString html = QString::fromUtf8(page.readAll()).simplified();
    EXPECT_TRUE(
        html.contains(QRegularExpression(QString::fromUtf8("<b>\\s*Прямоугольный треугольник\\s*</b>"))))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QRegularExpression("<i>\\s*a\\s*</i>\\s*<sub>\\s*1\\s*</sub>")));
    // A subscript 2 directly followed by a superscript 2, as in the square of a2.
    EXPECT_TRUE(html.contains(QRegularExpression("<sub>\\s*2\\s*</sub>\\s*<sup>\\s*2\\s*</sup>")));
    const QRegularExpressionMatch image = QRegularExpression("<img[^>]*src=\"([^\"]+)\"").match(html);
    ASSERT_TRUE(image.hasMatch());
    // The src is percent-encoded and relative to the page, so it is decoded and joined to the
    // page's directory.
    const QString picture = QFileInfo(state.PagePath).absolutePath() + "/" +
                            QUrl::fromPercentEncoding(image.captured(1).toUtf8());
    // QFileInfo gives size 0 for a file that does not exist, so a missing picture fails here as
    // well as an empty one.
    EXPECT_GT(QFileInfo(picture).size(), 0) << image.captured(1).toStdString();
    // A picture drawn smaller than the page shows it is enlarged pixel by pixel and looks blurred.
    const QImage drawn(picture);
    const QRegularExpressionMatch shownWidth = QRegularExpression("<img[^>]*width=\"([0-9]+)\"").match(html);
    ASSERT_TRUE(shownWidth.hasMatch());
    EXPECT_GE(shownWidth.captured(1).toInt(), 240) << "too small to read the labels";
    // Shown 300 wide, the picture needs at least 300 pixels of its own. An image that could not be
    // read has width 0 and fails too.
    EXPECT_GE(drawn.width(), shownWidth.captured(1).toInt()) << "picture " << drawn.width() << " px wide";

    QTextDocument shown;
    shown.setHtml(html);
    const QString text = shown.toPlainText().simplified();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Какое равенство верно?"))) << text.toStdString();
    // The markers are looked for in the plain text, not the source, because only what is displayed
    // matters here.
    for (const char* marker : {"!!", "**", "TestBegin"})
        EXPECT_FALSE(text.contains(marker)) << marker << " in " << text.toStdString();
}

// The question speaks of the legs a1 and a2 and the hypotenuse c: the picture must name them, as text of a
// drawing that stays sharp at any size.
TEST(SampleTestPicture, TheTriangleIsADrawingWithItsLabels)
{
    // Reads the sample as plain XML, with no office involved, so what is checked is the picture
    // stored in the file itself.
    QFile sample(QString::fromUtf8(SAMPLE_TEST));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QXmlStreamReader document(&sample);
    QByteArray drawing;
    QString mimeType;
    // Stops at the first picture that has data. A parse error also makes atEnd() true, so broken
    // XML ends the loop and is caught by the assertion below.
    while (!document.atEnd() && drawing.isEmpty()) {
        if (document.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The image element encloses its data, so its type is remembered before the data is
        // reached. name() leaves out the namespace prefix, while the attribute is looked up with
        // it.
        if (document.name() == QLatin1String("image"))
            mimeType = document.attributes().value("draw:mime-type").toString();
        if (document.name() == QLatin1String("binary-data"))
            drawing = QByteArray::fromBase64(document.readElementText().toLatin1());
    }
    ASSERT_FALSE(drawing.isEmpty()) << "no picture in the sample";
    EXPECT_EQ(mimeType, "image/svg+xml");

    QXmlStreamReader svg(drawing);
    QStringList labels;
    // By default readElementText() raises an error on a child element, so a label split into
    // nested elements would show up in hasError() below.
    while (!svg.atEnd())
        if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("text"))
            labels << svg.readElementText().trimmed();
    ASSERT_FALSE(svg.hasError()) << svg.errorString().toStdString();
    // Labels are joined in the order they stand in the drawing, so moving one within the file
    // changes this string.
    EXPECT_EQ(labels.join(' '), "a 1 a 2 c");
}

} // namespace

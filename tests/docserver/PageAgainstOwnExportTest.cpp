// SPDX-License-Identifier: GPL-3.0-or-later
// Question pages of documents made by the office, each checked against the office's own HTML export of the
// same document: the floating objects stay in their paragraphs, in the question's order and number, the
// headings keep their outline labels, and the footnotes keep what they hold.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "app/ErrorTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "run/PageBuilder.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/PagePiece.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ShownWords.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"

using namespace testsupport;

namespace {

// A page's HTML on one line, its line breaks between words made blanks.
QString readFlat(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).simplified() : QString();
}

qsizetype pictureCount(const QString& html)
{
    return html.count(QRegularExpression("<img\\b", QRegularExpression::CaseInsensitiveOption));
}

class PageAgainstOwnExport : public WithSuiteOffice<testing::TestWithParam<const char*>>
{
protected:
    // The HTML of question `question`'s page, its variants in the document's order, and of the office's
    // own export of the test, from a document `fileName` (its suffix naming the format) of `body`.
    std::pair<QString, QString> pageAndOwnExport(const QString& fileName, const QString& body,
                                                 const QString& styles = {}, size_t question = 0)
    {
        const QString directory = temporaryDirectory();
        const QString testFile = directory + "/" + fileName;
        makeDocumentWithStyles(testFile, styles, body);
        TRunState state = pageRunState(*office, testFile, directory + "/page.htm");
        const TLoadOutcome outcome =
            LoadTestDocument(*office, testFile, {}, state.Test, state.AdditionalQuestions);
        EXPECT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
        if (state.Test.Questions.size() <= question)
            return {};
        state.CurrentQuestion = static_cast<int32_t>(question);
        std::vector<int32_t> inOrder(state.Test.Questions[question].Answers.size());
        for (size_t n = 0; n < inOrder.size(); ++n)
            inOrder[n] = static_cast<int32_t>(n);
        BuildQuestionPageInOrder(
            state, inOrder, [](const TError& failure) { ADD_FAILURE() << ErrorText(failure).toStdString(); });
        const QString ownExport = directory + "/own.html";
        office->ConvertDocument(testFile, ownExport, "HTML (StarWriter)", {});
        return {readFlat(state.PagePath), readFlat(ownExport)};
    }
};

// Where a floating object stands: after the text `before` and before the text `after`, in the same
// paragraph of the question.
struct FloatingObject
{
    const char* name;
    QString questionXml;
    QString before;
    QString after;
};

std::vector<FloatingObject> floatingObjects()
{
    const QString table = odfTable({{"А1", "Б1"}, {"А2", "Б2"}});
    return {
        {"text frame at the first character",
         odfParagraph(odfTextFrame("char", odfParagraph(odfText("Текст в рамке"))) +
                      odfText("Какой текст стоит в рамке?")),
         "", "Какой"},
        {"text frame at its paragraph",
         odfParagraph(odfText("Вопрос с рамкой у абзаца.")) +
             odfParagraph(odfTextFrame("paragraph", odfParagraph(odfText("Текст в рамке"))) +
                          odfText("Какой текст стоит в рамке?")),
         "Вопрос с рамкой у абзаца.", "Какой"},
        {"frame holding a table", odfParagraph(odfTextFrame("char", table) + odfText("Что в таблице?")), "",
         "Что"},
        {"shape after a phrase",
         odfParagraph(odfText("Фраза перед фигурой ") + odfShape("Фигура") + odfText("и после неё.")),
         "перед фигурой", "после неё."},
    };
}

TEST_P(PageAgainstOwnExport, FloatingObjectsStayInTheirParagraphs)
{
    for (const FloatingObject& object : floatingObjects()) {
        SCOPED_TRACE(object.name);
        const auto [page, own] =
            pageAndOwnExport(QString("objects.%1").arg(GetParam()),
                             odfParagraphs({"TestBegin", "!!"}) + object.questionXml +
                                 odfParagraphs({"**", "Верно", "**", "Неверно", "TestEnd"}));
        ASSERT_GT(pictureCount(own), 0) << own.toStdString();
        EXPECT_EQ(pictureCount(page), pictureCount(own)) << page.toStdString();
        const qsizetype picture = page.indexOf("<img");
        const qsizetype before = object.before.isEmpty() ? 0 : page.indexOf(object.before);
        const qsizetype after = page.indexOf(object.after, std::max<qsizetype>(before, 0));
        ASSERT_GE(before, 0) << page.toStdString();
        EXPECT_GT(picture, before) << page.toStdString();
        EXPECT_LT(picture, after) << "in front of \"" << object.after.toStdString()
                                  << "\": " << page.toStdString();
        // A text box's own paragraphs, inside the frame the office writes for it, do not count.
        const QString between =
            page.mid(picture, after - picture).remove(QRegularExpression("<span\\b[^>]*>.*?</span>"));
        EXPECT_FALSE(between.contains("</p>")) << "in the same paragraph: " << between.toStdString();
        EXPECT_LT(page.lastIndexOf("<img"), page.indexOf("1) ")) << "none among the variants";
        // The office's own export keeps it in the question too, before the first variant's marker.
        EXPECT_LT(own.lastIndexOf("<img"), own.indexOf("**")) << own.toStdString();
    }
}

TEST_P(PageAgainstOwnExport, HeadingsKeepTheirOutlineLabels)
{
    const QString body = odfParagraphs({"TestBegin", "!!"}) + odfHeading(1, "Механика") +
                         odfHeading(2, "Кинематика") +
                         odfParagraphs({"Какая глава?", "**", "Верно", "**", "Нет"}) + odfParagraphs({"!!"}) +
                         odfHeading(2, "Динамика") + odfParagraphs({"Какой раздел?", "**"}) +
                         odfHeading(2, "Статика") + odfParagraphs({"**", "Нет", "!!"}) +
                         odfHeading(1, "Оптика") + odfParagraphs({"**", "Да", "**", "Нет", "TestEnd"});
    const QString fileName = QString("headings.%1").arg(GetParam());
    const QRegularExpression heading("<h([12])[^>]*>(.*?)</h\\1>");
    const auto headings = [&](const QString& html) {
        QStringList texts;
        for (auto match = heading.globalMatch(html); match.hasNext();)
            texts << match.next().captured(2).remove(QRegularExpression("<[^>]*>")).simplified();
        return texts;
    };
    const auto [first, own] = pageAndOwnExport(fileName, body, odfChapterNumbering(), 0);
    ASSERT_EQ(headings(own),
              (QStringList{"Глава 1Механика", "1.1Кинематика", "1.2Динамика", "1.3Статика", "Глава 2Оптика"}))
        << own.toStdString();
    EXPECT_EQ(headings(first), (QStringList{"Глава 1 Механика", "1.1 Кинематика"})) << first.toStdString();
    // Each page numbers its headings as the whole document does, not from its own first heading, also in
    // a variant.
    EXPECT_EQ(headings(pageAndOwnExport(fileName, body, odfChapterNumbering(), 1).first),
              (QStringList{"1.2 Динамика", "1.3 Статика"}));
    EXPECT_EQ(headings(pageAndOwnExport(fileName, body, odfChapterNumbering(), 2).first),
              (QStringList{"Глава 2 Оптика"}));
}

// Six equations, one of them right after its footnote's mark and one alone in a note, and a picture in
// a note's second paragraph: the page shows every one of them, the notes under the question and under
// the variant that cite them, each note as the office's own export writes it at the document's end.
TEST_P(PageAgainstOwnExport, FootnotesKeepTheirEquationsPicturesAndFormatting)
{
    const QString body =
        odfParagraphs({"TestBegin", "!!"}) +
        odfParagraph(odfText("Найдите ") + odfFormula("x = 2") + odfText(" при условии") +
                     odfFootnoteHolding(odfParagraph(odfFormula("a^2") + odfText(" — площадь ") +
                                                     odfBold("квадрата") + odfText("."))) +
                     odfText(" и ") + odfFootnoteHolding(odfParagraph(odfFormula("b = 3"))) + odfText(".")) +
        odfParagraph(odfFormula("c^2")) + odfParagraphs({"**"}) +
        odfParagraph(odfFormula("d + 1") +
                     odfFootnoteHolding(odfParagraph(odfText("Сторона ") + odfFormula("e")) +
                                        odfParagraph(odfText("Рисунок ") + odfInlinePicture(20, 12)))) +
        odfParagraphs({"**", "Нет", "TestEnd"});
    const auto [page, own] = pageAndOwnExport(QString("footnotes.%1").arg(GetParam()), body);
    ASSERT_EQ(pictureCount(own), 7) << own.toStdString();
    EXPECT_EQ(pictureCount(page), pictureCount(own)) << page.toStdString();
    // The notes' equations drawn sharply too, as PNG pictures: the export writes an equation left as it is
    // as a GIF.
    EXPECT_FALSE(page.contains(".gif\"")) << page.toStdString();

    const std::vector<ExportedQuestion> questions = exportedQuestions(shownWords(own));
    const std::vector<QStringList> notes = exportedFootnotes(own);
    ASSERT_EQ(questions.size(), 1u);
    ASSERT_EQ(questions[0].variants.size(), 2u);
    ASSERT_EQ(notes.size(), 3u) << own.toStdString();
    EXPECT_EQ(notes[1], (QStringList{"2", QString(QChar(0xFFFC))})) << "a note of an equation alone";
    const QStringList expected = questions[0].words + notes[0] + notes[1] + QStringList{"1)"} +
                                 questions[0].variants[0] + notes[2] + QStringList{"2)"} +
                                 questions[0].variants[1];
    EXPECT_EQ(shownWords(page), expected) << page.toStdString();
    EXPECT_TRUE(page.contains("<b>квадрата</b>")) << page.toStdString();
    // Only the marks are raised: not a note after a mark that ends its paragraph, as the variant's does.
    const QRegularExpression raised("<sup>(.*?)</sup>");
    for (const QRegularExpressionMatch& match : raised.globalMatch(page))
        EXPECT_TRUE(QRegularExpression("^\\d+$")
                        .match(match.captured(1).remove(QRegularExpression("<[^>]*>")))
                        .hasMatch())
            << match.captured(0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, PageAgainstOwnExport, testing::Values("odt", "doc", "docx"));

} // namespace

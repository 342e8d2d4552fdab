// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>

#include "app/ErrorTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "model/RunState.h"
#include "run/PageBuilder.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"

using namespace testsupport;

namespace {

// Documents as teachers make them, each loaded and shown as the first question's page by a real office.
struct RealDocument
{
    // Has to differ from case to case, as it becomes both the gtest name and the file's name.
    // Letters, digits and blanks only: each blank turns into an underscore in the one and a hyphen
    // in the other.
    const char* name;
    // ODF paragraphs, from TestBegin to TestEnd.
    QString body;
    QString footer;
    int variants; // of the first question
    // Looked for in the page's text after its blanks are collapsed, so each phrase is written with
    // single blanks. Only the parts that are sure to stand together are given as one phrase.
    QStringList onThePage;
    QStringList nowhere; // not in the words read, not on the page, not in its file
    // Whether the office must report accepted revisions once it has opened the file; false demands
    // that it report none.
    bool recordedChanges = false;
    // Whether the page must hold a picture; false demands that it hold none.
    bool picture = false;
    // Chooses the format the document is made in. It comes last, so a case that sets it has to
    // spell out both flags before it.
    const char* suffix = ".doc";
};

// gtest finds this by the type's namespace and prints the case's name with a failure; otherwise it
// would dump the struct's raw bytes.
void PrintTo(const RealDocument& document, std::ostream* out)
{
    *out << document.name;
}

// Makes one plain paragraph of each text, in the order given, and joins them into a piece of a
// body.
QString paragraphs(const QStringList& texts)
{
    QString body;
    for (const QString& text : texts)
        body += odfParagraph(odfText(text));
    return body;
}

// Ends every body in these tests. Because a question follows the first one, a page that ran on
// past its own question would have something to show, and the loader has to find exactly two
// questions.
QString secondQuestion()
{
    return paragraphs({"!!", "Второй вопрос", "**", "Да", "**", "Нет", "TestEnd"});
}

// Runs while gtest registers the tests, before any office is at hand, so it only puts strings
// together. The cases are filled in by position: a new field in RealDocument belongs at its end,
// or the flags here shift.
std::vector<RealDocument> realDocuments()
{
    // Opens the test and its first question; the question's own text has to follow directly.
    const QString begin = paragraphs({"TestBegin", "!!"});
    std::vector<RealDocument> cases;
    // One comment hangs on the question and one on a variant. The search minds upper and lower
    // case, so the first comment's "Рецензент" and the second's "рецензента" are listed
    // separately.
    cases.push_back({"comment",
                     begin +
                         odfParagraph(odfText("Кто открыл закон тяготения?") +
                                      odfComment("Рецензент: правильный ответ Ньютон, проверьте")) +
                         paragraphs({"**", "Ньютон", "**"}) +
                         odfParagraph(odfText("Галилей") + odfComment("Заметка рецензента о варианте")) +
                         secondQuestion(),
                     {},
                     2,
                     {"Кто открыл закон тяготения?", "Ньютон", "Галилей"},
                     {"Рецензент", "рецензента", "Reviewer"}});
    // Comments over a range: the office crashed on the first copy of such a range.
    const QString secret = "Рецензент: ответ Ньютон";
    // The range covers a word in the middle of the sentence. The whole sentence is expected on the
    // page, so dropping the comment must leave the word beneath it in place.
    const QString withRange = odfParagraph(odfText("Кто ") + odfCommentOver(odfText("открыл"), secret) +
                                           odfText(" закон тяготения?"));
    // The range holds nothing but the picture, which has to survive the loss of the comment.
    const QString overPicture =
        odfParagraph(odfCommentOver(odfInlinePicture(30, 20), secret) + odfText(" Что на рисунке?"));
    // The range starts after one field and takes in another. The expected text begins at "стр. 1",
    // after the date, so it does not depend on the day the test runs.
    const QString amongFields = odfParagraph(odfText("Дата ") + odfDate() +
                                             odfCommentOver(odfText(" стр. ") + odfPageNumber(), secret) +
                                             odfText(" Кто открыл закон тяготения?"));
    // The range lies wholly inside the field's result, which is split into three runs around it.
    // Only the words on both sides of the field are expected, not the result itself.
    const QString insideField =
        odfParagraph(odfText("Кто открыл ") +
                     odfUnknownField(" QUOTE \"закон\" ",
                                     odfText("за") + odfCommentOver(odfText("к"), secret) + odfText("он")) +
                     odfText(" тяготения?"));
    // Shared by the comment cases below, which differ only in the question's paragraph.
    const QString variants = paragraphs({"**", "Ньютон", "**", "Галилей"});
    // Each kind of range is tried in both formats. The suffixes are string literals, so the
    // pointers kept in the cases stay valid after the loop.
    for (const char* suffix : {".doc", ".docx"}) {
        // Gives the second round names of its own, since gtest refuses two tests with the same
        // name.
        const bool docx = QString(suffix) == ".docx";
        cases.push_back({docx ? "comment over words docx" : "comment over words",
                         begin + withRange + variants + secondQuestion(),
                         {},
                         2,
                         {"Кто открыл закон тяготения?", "Ньютон", "Галилей"},
                         {"Рецензент"},
                         false,
                         false,
                         suffix});
        // The second flag is true here: the page has to show the picture that was commented on.
        cases.push_back({docx ? "comment over a picture docx" : "comment over a picture",
                         begin + overPicture + variants + secondQuestion(),
                         {},
                         2,
                         {"Что на рисунке?", "Ньютон", "Галилей"},
                         {"Рецензент"},
                         false,
                         true,
                         suffix});
        cases.push_back({docx ? "comment among fields docx" : "comment among fields",
                         begin + amongFields + variants + secondQuestion(),
                         {},
                         2,
                         {"стр. 1 Кто открыл закон тяготения?", "Ньютон", "Галилей"},
                         {"Рецензент"},
                         false,
                         false,
                         suffix});
        cases.push_back({docx ? "comment inside a field docx" : "comment inside a field",
                         begin + insideField + variants + secondQuestion(),
                         {},
                         2,
                         {"Кто открыл", "тяготения?", "Ньютон", "Галилей"},
                         {"Рецензент"},
                         false,
                         false,
                         suffix});
    }
    // Checks only that a note disturbs neither the question's text nor the count of its variants.
    // Where the note itself stands is the matter of
    // QuestionsFootnotesStandUnderItsTextBeforeTheVariants.
    cases.push_back({"footnote",
                     begin +
                         odfParagraph(odfText("Сколько планет в Солнечной системе?") +
                                      odfFootnote("По решению 2006 года")) +
                         paragraphs({"**", "Восемь", "**", "Девять"}) + secondQuestion(),
                     {},
                     2,
                     {"Сколько планет в Солнечной системе?", "Восемь", "Девять"},
                     {}});
    // The only case with a footer, and with a field in it. The body has to load and show as it
    // would without one; nothing is asked about the footer's own words.
    cases.push_back({"page number in the footer",
                     begin + paragraphs({"Столица Франции?", "**", "Париж", "**", "Лион"}) + secondQuestion(),
                     odfParagraph(odfText("Страница ") + odfPageNumber()),
                     2,
                     {"Столица Франции?", "Париж", "Лион"},
                     {}});
    // The picture is anchored in the question's paragraph, ahead of its text, and has to reach the
    // page along with it.
    cases.push_back({"floating picture",
                     begin + odfParagraph(odfFloatingPicture(30, 20) + odfText("Что на рисунке?")) +
                         paragraphs({"**", "Квадрат", "**", "Круг"}) + secondQuestion(),
                     {},
                     2,
                     {"Что на рисунке?", "Квадрат", "Круг"},
                     {},
                     false,
                     true});
    // A marker and its text together, so if the deletion were overlooked the first question would
    // have three variants instead of two.
    const QString deletedVariant = paragraphs({"**", "Удалённый вариант"});
    // One insertion and two deletions, tied to their places by the ids ct1 to ct3. The document
    // has to read as if all were accepted: "главный" is part of the question, while the deleted
    // word and the deleted variant are found neither in the words, nor on the page, nor in its
    // HTML. The deletions' content is held in the list ahead of the body, with only a mark where
    // it used to stand.
    cases.push_back({"recorded changes",
                     odfTrackedChanges({{"ct1", false, {}},
                                        {"ct2", true, odfParagraph(odfText("Архимеда "))},
                                        {"ct3", true, deletedVariant}}) +
                         begin +
                         odfParagraph(odfText("Какой ") + odfInserted("ct1", odfText("главный ")) +
                                      odfText("закон открыл Ньютон?")) +
                         paragraphs({"**", "Всемирного тяготения"}) + "<text:p>" + odfDeletedHere("ct2") +
                         "</text:p>" + paragraphs({"**", "Сохранения энергии"}) + odfDeletedHere("ct3") +
                         secondQuestion(),
                     {},
                     2,
                     {"Какой главный закон открыл Ньютон?", "Всемирного тяготения", "Сохранения энергии"},
                     {"Удалённый", "Архимеда", "законКакой"},
                     true});
    return cases;
}

// Joins the suite's office, reached through `office`, with a RealDocument as the parameter.
class PrintedReading : public WithSuiteOffice<testing::TestWithParam<RealDocument>>
{
};
// Hashes the file's whole content, so a change of a single byte shows. Gives an empty array if the
// file can't be opened.
QByteArray digestOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Takes each document through three readings: the loader's, the office's own words, and the
// finished page. The file's digest is taken before the first and compared after the last, so a
// write at any step between them is noticed.
TEST_P(PrintedReading, LoadsAndShowsWhatThePrintShows)
{
    const RealDocument& document = GetParam();
    const QString directory = temporaryDirectory();
    TRunState state;
    state.WordApp = office;
    // For instance "page number in the footer" gives page-number-in-the-footer.doc.
    state.TestFileName = directory + "/" + QString(document.name).replace(' ', '-') + document.suffix;
    state.PagePath = directory + "/test.htm";
    makeWordDocument(state.TestFileName, document.body, {}, document.footer);
    // Has to come after the document is made and before the office first opens it.
    const QByteArray before = digestOf(state.TestFileName);

    const TLoadOutcome outcome =
        LoadTestDocument(*office, state.TestFileName, {}, state.Test, state.AdditionalQuestions);
    // Stops the test here, as everything below needs the loaded questions.
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
    // An ASSERT because the next line reads the first element.
    ASSERT_EQ(state.Test.Questions.size(), 2u);
    EXPECT_EQ(state.Test.Questions[0].Answers.size(), static_cast<size_t>(document.variants));

    // Opens the document again by itself, to look at what the office reads. The ActiveDocument and
    // Words calls below all speak of this one.
    office->DocumentsOpenOld(state.TestFileName, {});
    // Compares two truth values, so the number of revisions does not matter, only whether there
    // are some.
    EXPECT_EQ(office->ActiveDocumentAcceptedRevisions() > 0, document.recordedChanges);
    // What the checker and the loader read.
    QString words;
    // The words count from 1 up to and including WordsCount. They are joined with nothing put
    // between them, so a phrase running over several words can still be found.
    for (int32_t n = 1; n <= office->WordsCount(); ++n)
        words += office->WordsItem(n).Text;
    for (const QString& absent : document.nowhere)
        EXPECT_FALSE(words.contains(absent)) << absent.toStdString() << " in " << words.toStdString();
    // Has to be closed before the page is built: the check afterwards expects no document open at
    // all.
    office->ActiveDocumentClose(false);

    state.CurrentQuestion = 0;
    // Stands in for chance: the draws run 0, 1, 2 and so on, each taken modulo n. They stay below
    // n, come out the same on every run, and never stick to one value, so a caller that draws
    // again after a repeat gets on.
    int32_t draws = 0;
    // A failure while building is recorded with its text, but the test goes on, so the page's
    // state is reported too.
    BuildQuestionPage(
        state, [&draws](int32_t n) { return draws++ % n; }, [] {},
        [](const TError& failure) { ADD_FAILURE() << ErrorText(failure).toStdString(); });
    // The builder has to close whatever it opened, also when the build failed.
    EXPECT_EQ(office->DocumentsCount(), 0);

    QFile page(state.PagePath);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // Lets Qt read the HTML as a view would, so tags and entities do not get in the way of the
    // expected phrases.
    QTextDocument shown;
    shown.setHtml(html);
    // A picture shows as an object mark wherever the view puts it.
    const QString text = shown.toPlainText().remove(QChar(0xFFFC)).simplified();
    for (const QString& expected : document.onThePage)
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in " << text.toStdString() << "\n"
                                             << html.toStdString();
    // The marker before a variant belongs to the test document and must not be shown to the one
    // answering.
    EXPECT_FALSE(text.contains("**")) << text.toStdString();
    // Line breaks inside the HTML become blanks, so a phrase broken over two lines is still found.
    const QString flatHtml = html.simplified();
    // Searches the HTML rather than the shown text, so a comment's words hidden in markup or an
    // attribute count as well.
    for (const QString& absent : document.nowhere)
        EXPECT_FALSE(flatHtml.contains(absent)) << absent.toStdString() << " in " << html.toStdString();
    EXPECT_EQ(flatHtml.contains("<img"), document.picture) << html.toStdString();
    EXPECT_EQ(digestOf(state.TestFileName), before) << "the test document is never written";
}

INSTANTIATE_TEST_SUITE_P(Documents, PrintedReading, testing::ValuesIn(realDocuments()),
                         [](const testing::TestParamInfo<RealDocument>& info) {
                             // gtest takes only letters, digits and underscores in a test's name:
                             // "comment over words docx" becomes comment_over_words_docx.
                             QString name = info.param.name;
                             name.replace(' ', '_');
                             return name.toStdString();
                         });

// What the question page shows, as plain text, and its HTML.
struct ShownPage
{
    // As Qt gives it, with its line breaks and object marks; a test that looks for phrases
    // collapses the blanks first.
    QString text;
    QString html;
    // Needed to find the picture files, which the HTML names relative to the page.
    QString path;
};

// For tests that make their own document and look closely at its first page, instead of running
// through the table of cases.
class PageOfARealDocument : public WithSuiteOffice<>
{
protected:
    // Makes the document, loads it, builds the first question's page and reads it back. It returns
    // a value, so it can't use ASSERT: a failed load is recorded and an empty ShownPage returned,
    // on which the callers' checks fail in turn.
    ShownPage firstQuestionPage(const QString& fileName, const QString& body)
    {
        const QString directory = temporaryDirectory();
        TRunState state;
        state.WordApp = office;
        state.TestFileName = directory + "/" + fileName;
        state.PagePath = directory + "/test.htm";
        makeWordDocument(state.TestFileName, body);
        const TLoadOutcome outcome =
            LoadTestDocument(*office, state.TestFileName, {}, state.Test, state.AdditionalQuestions);
        EXPECT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
        if (outcome.Status != TLoadStatus::Loaded)
            return {};
        state.CurrentQuestion = 0;
        // The same counted draws as above, the counter being kept in the lambda itself, which is
        // why it is mutable.
        BuildQuestionPage(
            state, [draws = 0](int32_t n) mutable { return draws++ % n; }, [] {},
            [](const TError& failure) { ADD_FAILURE() << ErrorText(failure).toStdString(); });
        EXPECT_EQ(office->DocumentsCount(), 0);
        QFile page(state.PagePath);
        if (!page.open(QIODevice::ReadOnly))
            return {};
        const QString html = QString::fromUtf8(page.readAll());
        QTextDocument shown;
        shown.setHtml(html);
        return {shown.toPlainText(), html, state.PagePath};
    }
};

TEST_F(PageOfARealDocument, QuestionsFootnotesStandUnderItsTextBeforeTheVariants)
{
    // Two notes in two paragraphs, so the test can tell notes gathered under the whole question
    // from notes put after each paragraph.
    const QString body =
        paragraphs({"TestBegin", "!!"}) +
        odfParagraph(odfText("Сколько планет") + odfFootnote("По решению 2006 года") +
                     odfText(" в Солнечной системе?")) +
        odfParagraph(odfText("Считая карликовые") + odfFootnote("Плутон и другие") + odfText(".")) +
        paragraphs({"**", "Восемь", "**", "Девять"}) + secondQuestion();
    for (const char* suffix : {".doc", ".docx"}) {
        SCOPED_TRACE(suffix);
        const ShownPage page = firstQuestionPage(QString("footnotes") + suffix, body);
        const QString text = page.text.simplified();
        // Plain text loses the raising of the mark, so its number stands directly against the word
        // before it.
        const qsizetype question = text.indexOf("Сколько планет1 в Солнечной системе?");
        const qsizetype second = text.indexOf("Считая карликовые2.");
        const qsizetype firstNote = text.indexOf("1 По решению 2006 года");
        const qsizetype secondNote = text.indexOf("2 Плутон и другие");
        const qsizetype variants = text.indexOf("1) Восемь");
        // A missing phrase gives -1. With the first position at least 0 and each later one greater
        // than the one before, this chain proves both that all five are there and that they stand
        // in this order.
        EXPECT_GE(question, 0) << text.toStdString();
        EXPECT_LT(question, second) << text.toStdString();
        EXPECT_LT(second, firstNote) << text.toStdString();
        EXPECT_LT(firstNote, secondNote) << text.toStdString();
        EXPECT_LT(secondNote, variants) << text.toStdString();
        // Whether the marks are raised can be seen only in the HTML.
        EXPECT_TRUE(page.html.contains("<sup>1</sup>") && page.html.contains("<sup>2</sup>"))
            << page.html.toStdString();
        // The rule above the notes is short, as on a printed page.
        EXPECT_TRUE(page.html.contains(QRegularExpression("<hr width=\"\\d+\" align=\"left\"")))
            << page.html.toStdString();
    }
}

// Every equation reaches the page as a picture in its own line: Word's equations (a .docx), and old
// equation objects (a .doc), floating ones too; a display equation stays centred.
TEST_F(PageOfARealDocument, EquationsReachThePageInTheirSentences)
{
    const QString begin = paragraphs({"TestBegin", "!!"});
    const QString end = paragraphs({"**", "Да", "**", "Нет"}) + secondQuestion();
    struct Case
    {
        // The suffix also decides which kind of equation the document holds.
        const char* file;
        QString body;
        // How many pictures the page must have, one for each equation of the first question.
        int equations;
    };
    // In the first document two equations stand in a sentence and a third alone in its paragraph,
    // which makes three. In the second both float, one within a sentence and one alone, and it is
    // the latter that has to come out centred.
    const Case cases[] = {
        {"word-equations.docx",
         begin +
             odfParagraph(odfText("Если ") + odfFormula("x = 2") + odfText(", то угол равен ") +
                          odfFormula("a^2") + odfText(".")) +
             odfParagraph(odfFormula("b^2")) + end,
         3},
        {"old-equations.doc",
         begin +
             odfParagraph(odfText("где ") + odfFloatingFormula("x = 2", false) +
                          odfText("среднее значение.")) +
             odfParagraph(odfFloatingFormula("a^2", true)) + end,
         2},
    };
    // Ties each picture to the words on both sides of it, so an equation moved to another place in
    // the paragraph does not match.
    const QRegularExpression inTheSentence(
        "(Если|где)\\s*<img [^>]*align=\"absmiddle\"[^>]*>\\s*(, то угол равен|среднее значение)");
    // The picture must be the first thing in its paragraph. The sentence's equation has words
    // before it, so only the one standing alone can match.
    const QRegularExpression centred("<p align=\"center\"[^>]*><img [^>]*align=\"absmiddle\"");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.file);
        const ShownPage page = firstQuestionPage(test.file, test.body);
        const QString html = page.html.simplified();
        // Line breaks have become blanks, so a tag broken after its name is counted too.
        EXPECT_EQ(html.count("<img "), test.equations) << page.html.toStdString();
        EXPECT_TRUE(html.contains(inTheSentence)) << page.html.toStdString();
        // A picture aligned left would float beside the text instead of standing in its line.
        EXPECT_FALSE(html.contains("align=\"left\" width")) << page.html.toStdString();
        if (QString(test.file).endsWith(".doc")) {
            EXPECT_TRUE(html.contains(centred)) << page.html.toStdString();
        }
        // Sharp: drawn with more pixels than the page shows it with, so that no view enlarges it.
        const QRegularExpression picture("<img src=\"([^\"]+)\"[^>]* width=\"(\\d+)\" height=\"(\\d+)\"");
        // Compared with the expected number after the loop: a picture whose attributes the pattern
        // misses would otherwise go unmeasured.
        int pictures = 0;
        for (const QRegularExpressionMatch& match : picture.globalMatch(html)) {
            ++pictures;
            // A file that is missing or unreadable gives a null image of width 0, which fails the
            // checks below.
            const QImage drawn(QFileInfo(page.path).absolutePath() + "/" + match.captured(1));
            // A picture shown 40 wide has to be drawn at least 80 pixels wide.
            EXPECT_GE(drawn.width(), 2 * match.captured(2).toInt()) << match.captured(0).toStdString();
            EXPECT_GE(drawn.height(), 2 * match.captured(3).toInt()) << match.captured(0).toStdString();
        }
        EXPECT_EQ(pictures, test.equations) << page.html.toStdString();
    }
}

} // namespace

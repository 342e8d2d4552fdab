// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "model/Loader.h"
#include "model/LoaderSettings.h"
#include "paper/PaperBuilder.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace testsupport;

// Builds paper variants from small generated documents and checks them by reading the PDFs back
// with poppler's command-line tools. The texts carry their own numbers, so V2x1 on a page is known
// as the right answer to Q2. pdfPages cuts a PDF into pages and variantTexts gathers them by
// variant; the result is compared with a fresh draw from the same seed and with the key. The
// checker program is also run as a process. The function here runs such programs, waiting up to
// three minutes, and returns their standard output; exit code and error text are handed out on
// request.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr,
            QString* errors = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // False also when the program could not be started, so a tool that is not installed is
    // reported here and the output is empty.
    EXPECT_TRUE(process.waitForFinished(180000)) << program.toStdString();
    if (exitCode)
        *exitCode = process.exitCode();
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The PDF's text page by page, as poppler's pdftotext reads it.
QStringList pdfPages(const QString& pdf)
{
    // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
    // empty. One such part is dropped and blank pages before it stay, because variantTexts counts
    // pages.
    QStringList pages = run("pdftotext", {"-layout", pdf, "-"}).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A question "Q<n>" and its variants "V<n>x<m>", the first one right; qualitative questions "T<k>" with
// the model answers "A<k>".
QString question(int number, int variants, const QString& extra = {})
{
    // "!!" begins a question and "**" an answer; extra, such as a picture, goes into the
    // question's own paragraph.
    QString body = odfParagraph(odfText(QStringLiteral("!!Q%1 ").arg(number)) + extra);
    for (int v = 1; v <= variants; ++v)
        body += odfParagraph(odfText(QStringLiteral("**V%1x%2").arg(number).arg(v)));
    return body;
}

QString qualitativeBlock(int items)
{
    QString body = odfParagraph("QuestionsBegin");
    for (int k = 1; k <= items; ++k)
        body += odfParagraph(odfText(QStringLiteral("!!T%1").arg(k))) +
                odfParagraph(odfText(QStringLiteral("**A%1").arg(k)));
    return body + odfParagraph("QuestionsEnd");
}

struct PaperCase
{
    const char* name;
    QString body;
    bool qualitative;
};

// Tests take cases by index, [0] for the plain one and [1] for the pools, so new ones belong at
// the end. In the second case the RandomQuestions lines head the pools: question 1, two of
// questions 2 to 5 and one of 6 to 8 make four questions a paper.
std::vector<PaperCase> paperCases()
{
    return {
        {"plain",
         odfParagraph("TestBegin") + question(1, 3) + question(2, 4) + question(3, 2) +
             odfParagraph("TestEnd"),
         false},
        {"pools and qualitative",
         odfParagraph("TestBegin") + question(1, 3) + odfParagraph("RandomQuestions 2") + question(2, 3) +
             question(3, 3) + question(4, 3) + question(5, 3) + odfParagraph("RandomQuestions 1") +
             question(6, 2) + question(7, 2) + question(8, 2) + odfParagraph("TestEnd") + qualitativeBlock(3),
         true},
        {"six variants",
         odfParagraph("TestBegin") + question(1, 6) + question(2, 2) + odfParagraph("TestEnd"), false},
    };
}

struct PaperOfficeTest : testsupport::WithSuiteOffice<>
{
    // Writes the body as a document, loads it through the office and returns a request to which
    // the test adds Seed and Count. The name becomes both file and folder name, so it must suit a
    // path.
    TPaperRequest loaded(const QString& name, const QString& body)
    {
        const QString file = testsupport::temporaryDirectory() + "/" + name + ".odt";
        testsupport::makeOpenDocument(file, body);
        TPaperRequest request;
        request.TestFile = file;
        request.Password = TLoaderSettings{}.NoPasswordValue;
        request.TestName = name;
        const TLoadOutcome outcome =
            LoadTestDocument(*office, file, request.Password, request.Test, request.AdditionalQuestions);
        // ASSERT would need a function that returns void, so a failed load is reported here and
        // the request still comes back.
        EXPECT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorLogText(outcome.ServerError).toStdString();
        request.OutputFolder = testsupport::temporaryDirectory() + "/" + name;
        return request;
    }
};

// Variant k's text: the pages from its header to the next one's, which must be an even number.
std::map<int, QString> variantTexts(const QStringList& pages)
{
    // Page index of each variant's header. The map is ordered by number and an entry ends where
    // the next one starts, so the variants must stand in rising order in the PDF.
    std::map<int, int> firstPage;
    static const QRegularExpression header("^\\s*Вариант (\\d+)\\s*$", QRegularExpression::MultilineOption);
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const QRegularExpressionMatch match = header.match(pages[page]);
        // The header must also open the page: the same words on a line further down do not start a
        // variant.
        if (match.hasMatch() && pages[page].trimmed().startsWith(match.captured(0).trimmed()))
            firstPage[match.captured(1).toInt()] = static_cast<int>(page);
    }
    std::map<int, QString> texts;
    for (auto it = firstPage.begin(); it != firstPage.end(); ++it) {
        const auto next = std::next(it);
        // With headers on pages 0, 2 and 6 of 8, the variants get 2, 4 and 2 pages; the last one
        // runs to the end.
        const int end = next == firstPage.end() ? static_cast<int>(pages.size()) : next->second;
        // An even count lets each variant begin on a fresh sheet in two-sided printing.
        EXPECT_EQ((end - it->second) % 2, 0)
            << "variant " << it->first << " has " << end - it->second << " pages";
        texts[it->first] = pages.mid(it->second, end - it->second).join("\n");
    }
    return texts;
}

TEST_F(PaperOfficeTest, EachVariantHoldsItsDrawnQuestionsAndTheKeyAgreesWithThem)
{
    for (const PaperCase& c : paperCases()) {
        SCOPED_TRACE(c.name);
        TPaperRequest request = loaded(QString::fromUtf8(c.name).replace(' ', '_'), c.body);
        request.Seed = 41;
        request.Count = 6;
        request.Qualitative = c.qualitative;
        ASSERT_EQ(BuildPaperVariants(*office, request), TPaperOutcome::Written);
        const QDir folder(request.OutputFolder);
        for (const QString& name : {PaperVariantsPdfName, PaperVariantsOdtName, PaperKeyPdfName})
            EXPECT_GT(QFileInfo(folder.filePath(name)).size(), 0) << name.toStdString();
        // Exactly three entries, hidden ones counted, so nothing temporary may be left beside the
        // results.
        EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);

        const std::map<int, QString> texts = variantTexts(pdfPages(folder.filePath(PaperVariantsPdfName)));
        ASSERT_EQ(texts.size(), 6u);
        // A second draw from the same test, seed and count is the yardstick, since the build
        // returns just its outcome.
        const std::vector<TPaperVariant> drawn =
            DrawPaperVariants(request.Test, request.AdditionalQuestions, request.Seed, 6, c.qualitative);
        // From the paper itself: the position of each question's right variant, for the key.
        std::map<int, std::vector<int>> rightOnPaper;
        std::set<int> qualitativeDrawn;
        for (const TPaperVariant& variant : drawn) {
            SCOPED_TRACE(variant.Number);
            const QString& text = texts.at(variant.Number);
            QStringList expected;
            for (size_t place = 0; place < variant.Questions.size(); ++place) {
                // Indices start at 0 and printed numbers at 1: question 3 in the second place
                // gives "2. Q4", and its order {2, 0, 1} gives "1) V4x3", "2) V4x1", "3) V4x2".
                const int number = variant.Questions[place].Question + 1;
                expected << QStringLiteral("%1. Q%2").arg(place + 1).arg(number);
                for (size_t position = 0; position < variant.Questions[place].VariantOrder.size(); ++position)
                    expected << QStringLiteral("%1) V%2x%3")
                                    .arg(position + 1)
                                    .arg(number)
                                    .arg(variant.Questions[place].VariantOrder[position] + 1);
            }
            QStringList found;
            int place = 0;
            static const QRegularExpression item("(\\d+)\\.\\s*(Q\\d+)\\b|(\\d+)\\)\\s*(V(\\d+)x(\\d+))");
            // Matches come in the order of the text, so comparing the lists checks the order too.
            // Groups 1 and 2 are filled for a question, 3 to 6 for an answer; the spacing of the
            // layout is dropped.
            for (QRegularExpressionMatchIterator it = item.globalMatch(text); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                if (!match.captured(2).isEmpty()) {
                    found << match.captured(1) + ". " + match.captured(2);
                    ++place;
                } else {
                    found << match.captured(3) + ") " + match.captured(4);
                    // V<n>x1 is the right answer, so the number printed before it is what the key
                    // has to show.
                    if (match.captured(6) == "1")
                        rightOnPaper[variant.Number].push_back(match.captured(3).toInt());
                }
            }
            EXPECT_EQ(found, expected);
            EXPECT_TRUE(text.contains(QString::fromUtf8("Фамилия, имя:")));
            EXPECT_TRUE(text.contains(QString::fromUtf8("Бланк ответов")));
            const QRegularExpression qualitative("\\bT(\\d)\\b");
            QStringList qualitativeFound;
            for (QRegularExpressionMatchIterator it = qualitative.globalMatch(text); it.hasNext();)
                qualitativeFound << it.next().captured(1);
            EXPECT_EQ(qualitativeFound, variant.Qualitative >= 0
                                            ? QStringList{QString::number(variant.Qualitative + 1)}
                                            : QStringList{});
            if (variant.Qualitative >= 0)
                qualitativeDrawn.insert(variant.Qualitative + 1);
            EXPECT_FALSE(text.contains(QRegularExpression("\\bA\\d\\b"))) << "no model answer on the paper";
        }

        const QStringList keyPages = pdfPages(folder.filePath(PaperKeyPdfName));
        ASSERT_EQ(keyPages.size(), 1);
        std::map<int, std::vector<int>> rightInKey;
        // A row per variant, "В3  2  1  4", its cells the positions of the right variants in paper order.
        static const QRegularExpression row(QString::fromUtf8("^\\s*В(\\d+)((\\s+\\d+)+)\\s*$"),
                                            QRegularExpression::MultilineOption);
        for (QRegularExpressionMatchIterator it = row.globalMatch(keyPages[0]); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            for (const QString& number : match.captured(2).split(' ', Qt::SkipEmptyParts))
                rightInKey[match.captured(1).toInt()].push_back(number.toInt());
        }
        // Compares whole maps, so a variant without a row or a row without a variant fails as well
        // as a wrong position.
        EXPECT_EQ(rightInKey, rightOnPaper);
        // The key gives the model answers of the tasks drawn: if these were 1 and 3, A1 and A3
        // must be there and A2 must not. Without qualitative questions none may appear.
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(keyPages[0].contains(QRegularExpression(QStringLiteral("\\bA%1\\b").arg(k))),
                      qualitativeDrawn.count(k) == 1)
                << k;
    }
}

TEST_F(PaperOfficeTest, VariantsFromASeedRepeatHoweverManyArePrinted)
{
    TPaperRequest request = loaded("repeat", paperCases()[1].body);
    request.Seed = 9;
    request.Count = 4;
    ASSERT_EQ(BuildPaperVariants(*office, request), TPaperOutcome::Written);
    const std::map<int, QString> four =
        variantTexts(pdfPages(QDir(request.OutputFolder).filePath(PaperVariantsPdfName)));
    request.Count = 2;
    // A folder of its own, so the second reading cannot pick up files of the first build.
    request.OutputFolder += "-again";
    ASSERT_EQ(BuildPaperVariants(*office, request), TPaperOutcome::Written);
    const std::map<int, QString> two =
        variantTexts(pdfPages(QDir(request.OutputFolder).filePath(PaperVariantsPdfName)));
    ASSERT_EQ(four.size(), 4u);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two.at(1), four.at(1));
    EXPECT_EQ(two.at(2), four.at(2));
    // Without this the equalities above would also hold if the variants were all the same paper.
    EXPECT_NE(four.at(1), four.at(2));
}

TEST_F(PaperOfficeTest, PicturesReachThePaper)
{
    TPaperRequest request = loaded(
        "pictures", odfParagraph("TestBegin") + question(1, 2, odfInlinePicture(48, 32)) +
                        question(2, 2, odfInlinePicture(40, 30)) + question(3, 2) + odfParagraph("TestEnd"));
    request.Seed = 3;
    request.Count = 2;
    ASSERT_EQ(BuildPaperVariants(*office, request), TPaperOutcome::Written);
    for (const QString& name : {PaperVariantsPdfName}) {
        const QStringList lines = run("pdfimages", {"-list", QDir(request.OutputFolder).filePath(name)})
                                      .split('\n', Qt::SkipEmptyParts);
        // Two heading lines, then one line per picture placed: two pictures in each of two variants.
        EXPECT_EQ(lines.size() - 2, 4) << lines.join('\n').toStdString();
    }
}

TEST_F(PaperOfficeTest, TheCheckerPrintsVariantsAndTellsWhatItCannot)
{
    const QString file = testsupport::temporaryDirectory() + "/checker.odt";
    testsupport::makeOpenDocument(file, paperCases()[0].body);
    const QString out = testsupport::temporaryDirectory() + "/checker-out";
    int exitCode = -1;
    QString errors;
    const QString printed =
        run(CHECKER_PROGRAM, {"--paper", "2", "--out", out, "--seed", "5", file}, &exitCode, &errors);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    // Progress goes to the error stream and the seed to the output, where it can be read to print
    // the same variants again.
    EXPECT_TRUE(errors.contains(QString::fromUtf8("вариант 1 из 2\nвариант 2 из 2\n")))
        << errors.toStdString();
    EXPECT_TRUE(printed.contains(QString::fromUtf8("Число для вариантов: 5"))) << printed.toStdString();
    EXPECT_EQ(variantTexts(pdfPages(QDir(out).filePath(PaperVariantsPdfName))).size(), 2u);
    EXPECT_EQ(pdfPages(QDir(out).filePath(PaperKeyPdfName)).size(), 1);

    // Each refusal must end with exit code 1 and its text on the error stream. The counts lie just
    // outside 1 to 500, one folder would have to be made inside a file, and one call has no --out.
    const struct
    {
        const char* name;
        QStringList arguments;
        QString says;
    } refusals[] = {
        {"none",
         {"--paper", "0", "--out", out + "-0", file},
         QString::fromUtf8("Число вариантов должно быть от 1 до 500, а не 0")},
        {"too many",
         {"--paper", "501", "--out", out + "-501", file},
         QString::fromUtf8("Число вариантов должно быть от 1 до 500, а не 501")},
        {"folder in a file",
         {"--paper", "2", "--out", file + "/out", file},
         QString::fromUtf8("Не удалось создать папку «%1/out»").arg(file)},
        {"no folder", {"--paper", "2", file}, QString::fromUtf8("usage: testirovanie-check")},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        run(CHECKER_PROGRAM, refusal.arguments, &exitCode, &errors);
        EXPECT_EQ(exitCode, 1);
        EXPECT_TRUE(errors.contains(refusal.says)) << errors.toStdString();
    }
    // A refused count must not leave an output folder behind.
    EXPECT_FALSE(QFileInfo::exists(out + "-0"));
    EXPECT_FALSE(QFileInfo::exists(out + "-501"));
}

} // namespace

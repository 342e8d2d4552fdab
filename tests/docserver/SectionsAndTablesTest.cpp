// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/ErrorTexts.h"
#include "docserver/LibreOfficeWordApplication.h"
#include "model/Loader.h"
#include "model/LoaderSettings.h"
#include "model/RangeContent.h"
#include "model/RunState.h"
#include "run/PageBuilder.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/PagePiece.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ShownWords.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestEnvironment.h"

using namespace testsupport;

namespace {

// Documents whose positions the office's cursor counts otherwise than a reader does: sections that begin
// after the document's start, tables that a merged cell makes the cursor walk in circles, large merged
// tables with pictures. Each is made by the office, loaded, and every question's page is compared with the
// office's own HTML export of the same document: the same words and pictures, in the same order.
struct PositionsDocument
{
    const char* name;
    QString (*body)();
};

void PrintTo(const PositionsDocument& document, std::ostream* out)
{
    *out << document.name;
}

// The test ends inside a section in two columns that begins after the document's start; its variants, one
// of them written on the marker's own line, sit in the columns.
QString testEndingInASection()
{
    return odfParagraphs({"TestBegin", "!!", "Первый вопрос до колонок?", "**", "верно", "**", "неверно",
                          "!! Какой вариант стоит в колонках?"}) +
           odfSectionInTwoColumns(
               odfParagraphs({"** левая колонка, первый вариант", "**"}) +
               odfParagraph(odfText("второй") + odfInlinePicture(20, 12) + odfText("с рисунком")) +
               odfParagraphs({"** третий вариант", "TestEnd"}));
}

// A whole question in the columns, and one after them.
QString sectionInTheMiddle()
{
    return odfParagraphs({"TestBegin", "!! Вопрос перед колонками?", "** да", "** нет"}) +
           odfSectionInTwoColumns(odfParagraphs({"!! Вопрос в колонках?", "** один", "** два", "** три"})) +
           odfParagraphs({"!! Вопрос после колонок?", "** четыре", "** пять", "TestEnd"});
}

QString twoByTwo(const QString& first)
{
    return odfTable({{first, "один"}, {"два", "три"}});
}

// The test's questions: the first shows `table` in its text, the second comes after it.
QString questionsAround(const QString& table)
{
    return odfParagraphs({"TestBegin", "!!", "Что в таблице?"}) + table +
           odfParagraphs({"После таблицы", "** Верный ответ", "** Неверный ответ", "!! Второй вопрос?",
                          "** шесть", "** семь", "TestEnd"});
}

QString tableInAMergedCell()
{
    return questionsAround(odfTableOfCells(
        {{odfParagraph(odfText("Таблица в объединённой ячейке")) + twoByTwo("внутри") + odfParagraph({}),
          odfParagraph(odfText("справа"))},
         {QString(), odfParagraph(odfText("ниже") + odfInlinePicture(16, 16))}}));
}

// A merged table nested in a cell of another merged table.
QString nestedMergedTable()
{
    const QString nested =
        odfTableOfCells({{odfParagraph(odfText("вложенная объединённая")), odfParagraph(odfText("а"))},
                         {QString(), odfParagraph(odfText("б"))}});
    return questionsAround(odfTableOfCells(
        {{odfParagraph(odfText("слева")), odfParagraph(odfText("сверху")) + nested + odfParagraph({})},
         {QString(), odfParagraph(odfText("снизу"))},
         {odfParagraph(odfText("последняя")), odfParagraph(odfText("строка"))}}));
}

// Twenty-four rows in four columns, cells merged down in two of them, pictures in two cells and a small
// table in a merged one.
QString largeMergedTableWithPictures()
{
    QList<QList<QString>> rows;
    for (int row = 0; row < 24; ++row) {
        QList<QString> cells;
        for (int column = 0; column < 4; ++column) {
            if ((column == 0 && row % 3 != 0) || (column == 2 && row % 4 == 2)) {
                cells << QString();
                continue;
            }
            QString cell = odfParagraph(odfText(QString::fromUtf8("ряд%1 кол%2").arg(row).arg(column)));
            if (row == 5 && column == 1)
                cell = odfParagraph(odfText("рисунок") + odfInlinePicture(40, 30) + odfText("за ним"));
            if (row == 9 && column == 0)
                cell = odfParagraph(odfText("второй рисунок") + odfInlinePicture(30, 20)) + twoByTwo("малая");
            cells << cell;
        }
        rows << cells;
    }
    return questionsAround(odfTableOfCells(rows));
}

// A question with its variants inside the merged cell of a table, the last variant holding a table.
QString variantsInAMergedCell()
{
    return odfParagraphs({"TestBegin", "!! Вопрос до таблицы?", "** первый", "** второй"}) +
           odfTableOfCells({{odfParagraphs({"!! Вопрос в ячейке?", "** ответ в ячейке", "** другой ответ:"}) +
                                 twoByTwo("вложенная") + odfParagraphs({"TestEnd"}),
                             odfParagraph(odfText("справа"))},
                            {QString(), odfParagraph(odfText("ниже"))}});
}

const PositionsDocument Documents[] = {
    {"test_ending_in_a_section", testEndingInASection},
    {"section_in_the_middle", sectionInTheMiddle},
    {"table_in_a_merged_cell", tableInAMergedCell},
    {"nested_merged_table", nestedMergedTable},
    {"large_merged_table_with_pictures", largeMergedTableWithPictures},
    {"variants_in_a_merged_cell", variantsInAMergedCell},
};

class SectionsAndTables
    : public WithSuiteOffice<testing::TestWithParam<std::tuple<PositionsDocument, const char*>>>
{
protected:
    static void SetUpTestSuite()
    {
        WithSuiteOffice::SetUpTestSuite();
        TLibreOfficeSettings settings;
        settings.profileParent = temporaryDirectory() + "/portion-office";
        settings.readPortionByPortion = true;
        portionByPortion = new TLibreOfficeWordApplication(settings);
        portionByPortion->Connect();
    }
    static void TearDownTestSuite()
    {
        delete portionByPortion;
        portionByPortion = nullptr;
        WithSuiteOffice::TearDownTestSuite();
    }

    // Loads the case's document with `reader` and compares every question's page with the office's export.
    void expectPagesAsExported(TLibreOfficeWordApplication& reader)
    {
        const auto& [document, suffix] = GetParam();
        TRunState state = pageRunState(reader, temporaryDirectory() + "/test." + suffix,
                                       temporaryDirectory() + "/page.htm");
        makeDocumentAsNamed(state.TestFileName, document.body());
        const QString exported = temporaryDirectory() + "/exported.htm";
        office->ConvertDocument(state.TestFileName, exported, "HTML (StarWriter)", {});
        const std::vector<ExportedQuestion> expected = exportedQuestions(shownWordsOfFile(exported));

        const TLoadOutcome outcome =
            LoadTestDocument(reader, state.TestFileName, {}, state.Test, state.AdditionalQuestions);
        ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
        ASSERT_EQ(state.Test.Questions.size(), expected.size());

        for (size_t index = 0; index < expected.size(); ++index) {
            SCOPED_TRACE(index + 1);
            state.CurrentQuestion = static_cast<int32_t>(index);
            int32_t draws = 0;
            BuildQuestionPage(
                state, [&draws](int32_t n) { return draws++ % n; }, [] {},
                [](const TError& failure) { ADD_FAILURE() << ErrorText(failure).toStdString(); });
            QStringList page = expected[index].words;
            ASSERT_EQ(state.VariantOrder.size(), expected[index].variants.size());
            for (size_t position = 0; position < state.VariantOrder.size(); ++position)
                page << QString::number(position + 1) + ")"
                     << expected[index].variants[static_cast<size_t>(state.VariantOrder[position])];
            const QStringList shown = shownWordsOfFile(state.PagePath);
            EXPECT_EQ(shown, page);
            EXPECT_EQ(shown.count(QString(QChar(0xFFFC))), page.count(QString(QChar(0xFFFC))));
        }
        EXPECT_EQ(reader.DocumentsCount(), 0);
    }

    static inline TLibreOfficeWordApplication* portionByPortion = nullptr;
};

TEST_P(SectionsAndTables, EveryQuestionPageShowsWhatTheOfficesOwnExportShows)
{
    expectPagesAsExported(*office);
}

// The slowest reading, which serves every document, follows the sections and tables alike.
TEST_P(SectionsAndTables, ReadPortionByPortionThePagesAreTheSame)
{
    expectPagesAsExported(*portionByPortion);
}

// The ranges of a test, in the order a page asks for them: a question's text, then its variants from the
// last to the first, so that some lie after the one before and some before it.
std::vector<TContentPositions> pageRanges(TWordApplication& reader, const TTest& test)
{
    std::vector<TContentPositions> ranges;
    for (const TQuestion& question : test.Questions) {
        ranges.push_back(
            ContentPositions(reader, question.FirstWord, question.ContentInMarkerWord, question.LastWord));
        for (auto answer = question.Answers.rbegin(); answer != question.Answers.rend(); ++answer)
            ranges.push_back(
                ContentPositions(reader, answer->FirstWord, answer->ContentInMarkerWord, answer->LastWord));
    }
    return ranges;
}

// Every range of the test in `path` selected in the office twice, with a cursor moved from the nearest
// place the server knows in its text and with one moved from the text's start: the same text.
void expectSelectionsAsFromTheTextsStart(TLibreOfficeWordApplication& reader, const QString& path)
{
    const QString password = TLoaderSettings{}.NoPasswordValue;
    TTest test;
    TAdditionalQuestions additionalQuestions;
    const TLoadOutcome outcome = LoadTestDocument(reader, path, password, test, additionalQuestions);
    ASSERT_EQ(outcome.Status, TLoadStatus::Loaded) << ErrorText(outcome.ServerError).toStdString();
    reader.DocumentsOpenOld(path, password);
    const std::vector<TContentPositions> ranges = pageRanges(reader, test);
    ASSERT_GT(ranges.size(), test.Questions.size());
    for (const TContentPositions& range : ranges) {
        SCOPED_TRACE(QString("characters %1 to %2").arg(range.Start).arg(range.End).toStdString());
        reader.SelectionSetRange(range.Start, range.End);
        const QString fromNearby = reader.SelectionTextAsSelected(false);
        reader.SelectionSetRange(range.Start, range.End);
        const QString fromTheStart = reader.SelectionTextAsSelected(true);
        EXPECT_EQ(fromNearby, fromTheStart);
        EXPECT_FALSE(fromTheStart.trimmed().isEmpty());
    }
    reader.ActiveDocumentClose(false);
}

// Far longer than a cursor's single move and than the reach of a place the server keeps, with sections in
// two columns and tables along the way.
QString longTestThroughSectionsAndTables()
{
    QString body = odfParagraph("TestBegin");
    for (int question = 1; question <= 40; ++question) {
        const QString filler =
            QString::fromUtf8("Пояснение к вопросу %1, довольно длинное. ").arg(question).repeated(25);
        QString block = odfParagraphs({QString::fromUtf8("!! Вопрос %1?").arg(question), filler});
        if (question % 7 == 0)
            block +=
                twoByTwo(QString::fromUtf8("таблица%1").arg(question)) + odfParagraphs({"После таблицы"});
        block += odfParagraphs({QString::fromUtf8("** верно %1").arg(question),
                                QString::fromUtf8("** неверно %1").arg(question), "** тоже неверно"});
        body += question % 5 == 0 ? odfSectionInTwoColumns(block) : block;
    }
    return body + odfParagraph("TestEnd");
}

class SelectionsFromNearerPlaces
    : public WithSuiteOffice<testing::TestWithParam<std::tuple<PositionsDocument, const char*>>>
{
};

TEST_P(SelectionsFromNearerPlaces, SelectWhatMovesFromTheTextsStartSelect)
{
    const auto& [document, suffix] = GetParam();
    const QString path = temporaryDirectory() + "/ranges." + suffix;
    makeDocumentAsNamed(path, document.body());
    expectSelectionsAsFromTheTextsStart(*office, path);
}

// The documents above and a long one.
std::vector<PositionsDocument> rangeDocuments()
{
    std::vector<PositionsDocument> documents(std::begin(Documents), std::end(Documents));
    documents.push_back({"long_test_through_sections_and_tables", longTestThroughSectionsAndTables});
    return documents;
}

INSTANTIATE_TEST_SUITE_P(Documents, SelectionsFromNearerPlaces,
                         testing::Combine(testing::ValuesIn(rangeDocuments()),
                                          testing::Values("odt", "docx", "doc")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

TEST(SelectionsFromNearerPlacesInTheSample, SelectWhatMovesFromTheTextsStartSelect)
{
    TLibreOfficeSettings settings;
    settings.profileParent = temporaryDirectory();
    TLibreOfficeWordApplication reader(settings);
    reader.Connect();
    expectSelectionsAsFromTheTextsStart(reader, QString::fromUtf8(SAMPLE_TEST));
}

INSTANTIATE_TEST_SUITE_P(Documents, SectionsAndTables,
                         testing::Combine(testing::ValuesIn(Documents),
                                          testing::Values("odt", "docx", "doc")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

} // namespace

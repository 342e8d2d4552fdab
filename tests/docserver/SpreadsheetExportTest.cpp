// SPDX-License-Identifier: GPL-3.0-or-later
// A table written as a spreadsheet by the office, read back by the office: a real .xlsx and .ods, its
// numbers numbers and its texts texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "docserver/DocumentServerError.h"
#include "tests/support/SuiteOffice.h"
#include "tests/support/TestFiles.h"

namespace {

// The parameter is the format to write, so each test runs once for .xlsx and once for .ods.
class SpreadsheetExportTest : public testsupport::WithSuiteOffice<testing::TestWithParam<TSpreadsheetFormat>>
{
};

TEST_P(SpreadsheetExportTest, TheOfficeReadsBackTheCellsWithTheirNumbersAsNumbers)
{
    // Each cell pairs its shown text with an optional number; {} leaves it a text. The rows differ
    // in length and one is empty, and "=1+1" has no number, so it must not come back as a formula.
    const std::vector<std::vector<TSpreadsheetCell>> rows{
        {{"Фамилия и инициалы", {}}, {"Баллы", {}}, {"Добавка преподавателя", {}}, {"Оценка", {}}},
        {{"Иванов «Ваня»", {}}, {"4,40", 4.4}, {"0,1", 0.1}, {"5", 5}},
        {{"=1+1", {}}, {"2,00", 2.0}},
        {},
        {{"Оценка: 5 — от 4,50", {}}}};
    const bool xlsx = GetParam() == TSpreadsheetFormat::Xlsx;
    const QString file = testsupport::temporaryDirectory() + (xlsx ? "/table.xlsx" : "/table.ods");
    office->SaveTableAsSpreadsheet(rows, file, GetParam());
    // Both formats are zip archives, whose first bytes are "PK".
    EXPECT_TRUE(testsupport::readBytes(file).startsWith("PK")) << "a zipped package, not a text";

    const QString page = testsupport::temporaryDirectory() + (xlsx ? "/xlsx.html" : "/ods.html");
    // The HTML export puts a number cell's value in an sdval attribute, which tells it from a text
    // that merely looks like a number.
    office->ConvertDocument(file, page, "HTML (StarCalc)");
    const QString html = testsupport::readUtf8(page);
    for (const char* text : {"Фамилия и инициалы", "Иванов «Ваня»", "=1+1", "Оценка: 5 — от 4,50"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(text).toHtmlEscaped())) << text;
    // The office writes a number cell's value with the separator of the locale it runs in.
    for (const char* number : {"4[.,]4", "0[.,]1", "5", "2"}) {
        SCOPED_TRACE(number);
        // The closing quote in the pattern makes the match exact: "2,00" must be stored as 2, and
        // a value such as 2.5 would not pass.
        EXPECT_TRUE(html.contains(QRegularExpression(QString("sdval=\"%1\"").arg(number))))
            << "a number cell";
    }
    // [^>]* keeps the match within one tag, so this finds the text only directly after a tag that
    // carries a number.
    EXPECT_FALSE(html.contains(QRegularExpression("sdval=[^>]*>=1\\+1")))
        << "a text that looks like a formula stays text";
    EXPECT_EQ(office->DocumentsCount(), 0) << "nothing left open";
}

TEST_P(SpreadsheetExportTest, AFolderThatIsNotThereFailsNamingTheFileAndTheFolder)
{
    // The folder is never created, so the save has nowhere to write.
    const QString file = testsupport::temporaryDirectory() + "/нет/table.xlsx";
    try {
        office->SaveTableAsSpreadsheet({{{"a", {}}}}, file, GetParam());
        // Reached only when nothing was thrown; an exception of another type passes the catch and
        // fails the test as well.
        ADD_FAILURE() << "no failure";
    } catch (const DocumentServerError& error) {
        EXPECT_EQ(error.Error().Kind, TErrorKind::NoFolder);
        EXPECT_EQ(error.Error().Call, TErrorCall::SaveAs);
        EXPECT_EQ(error.Error().File, file);
        // File keeps the full path asked for, while OtherFile names just the absent folder.
        EXPECT_EQ(error.Error().OtherFile, testsupport::temporaryDirectory() + "/нет");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetExportTest,
                         testing::Values(TSpreadsheetFormat::Xlsx, TSpreadsheetFormat::Ods),
                         [](const testing::TestParamInfo<TSpreadsheetFormat>& info) {
                             return info.param == TSpreadsheetFormat::Xlsx ? "Xlsx" : "Ods";
                         });

} // namespace

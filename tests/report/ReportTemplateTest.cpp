// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "report/ReportTemplate.h"
#include "tests/support/QtPrinters.h"
#include "system/Cp1251TextFile.h"

namespace {

// Checks the report page template against expected text: the body line by line, the head by
// fragments and a few fixed positions. Every test fetches the lines anew through
// reportTemplateLines(), so no state passes between them. The first 83 lines are the head, which
// headText() joins for searches that span lines; the rest is the body, compared whole with the
// lines built from BodyElements. The last two tests cover the whole page: its labels must be
// unique, and its text must fit Windows-1251.
const QString Indented = "<p class=MsoNormal style='text-indent:35.4pt'>";
const QString EmptyParagraph = "<p class=MsoNormal><o:p>&nbsp;</o:p></p>";
// Has to stay below Indented: objects at namespace scope in one source file are initialised in the
// order they are defined, and this one is built from the other.
const QString EmptyIndented = Indented + "<o:p>&nbsp;</o:p></p>";
// Stops inside the style attribute, because the template breaks the line there. The next line of
// the element starts with the attribute's value, "normal'>".
const QString CentredBold =
    "<p class=MsoNormal align=center style='text-align:center'><b style='mso-bidi-font-weight:";

// The body's elements in order, each given as its lines.
const std::vector<QStringList> BodyElements{
    {"<body lang=RU style='tab-interval:35.4pt'>"},
    {"<div class=Section1>"},
    {CentredBold,
     QString::fromUtf8("normal'><span style='font-size:16.0pt'>Отчет<o:p></o:p></span></b></p>")},
    {CentredBold, QString::fromUtf8("normal'>о тестировании слушателя<o:p></o:p></b></p>")},
    {EmptyParagraph},
    {EmptyParagraph},
    {Indented + QString::fromUtf8("Тест «»</p>")},
    {EmptyIndented},
    {Indented + QString::fromUtf8("Фамилия и инициалы:</p>")},
    {EmptyParagraph},
    {Indented + QString::fromUtf8("№ группы:</p>")},
    {EmptyParagraph},
    {Indented + QString::fromUtf8("Количество баллов:</p>")},
    {EmptyIndented},
    {Indented + QString::fromUtf8("Затраченное время:</p>")},
    {EmptyParagraph},
    {Indented + QString::fromUtf8("Номера вопросов, </p>")},
    {Indented + QString::fromUtf8("на которые слушатель не ответил с"),
     QString::fromUtf8("первого раза: </p>")},
    {EmptyIndented},
    {Indented + QString::fromUtf8("Качественный вопрос:</p>")},
    {EmptyIndented},
    {Indented + QString::fromUtf8("Ответ:</p>")},
    {EmptyIndented},
    {EmptyIndented},
    {EmptyIndented},
    {Indented + "<span lang=EN-US", "style='font-size:12.0pt;mso-ansi-language:EN-US'>Date</span><span",
     "style='font-size:12.0pt'><o:p></o:p></span></p>"},
    {Indented + "<span style='font-size:12.0pt'><o:p>&nbsp;</o:p></span></p>"},
    {"</div>"},
    {"</body>"},
    {"</html>"},
};

// Joins with '\n' so that a fragment can run over several lines. There is no break behind the last
// line, so a fragment that ends the head has to end in "</head>" itself.
QString headText()
{
    return reportTemplateLines().mid(0, 83).join('\n');
}

TEST(ReportTemplate, HeadOf83LinesAndBodyToLine148)
{
    // An assertion on the size comes first because the indexing below would run past the end of a
    // shorter list. Index 82 is the last of the 83 head lines and 147 the last of the page.
    const QStringList lines = reportTemplateLines();
    ASSERT_EQ(lines.size(), 148);
    EXPECT_EQ(lines[82], "</head>");
    EXPECT_EQ(lines[147], "</html>");
    // indexOf compares whole lines here, so "<head>" must stand alone on its line. It comes fifth,
    // behind the three lines of the html start tag and an empty one.
    EXPECT_EQ(lines.indexOf("<head>"), 4);
}

TEST(ReportTemplate, BodyElementsEachBehindOneEmptyLine)
{
    QStringList expected;
    // Appending a list adds its strings one by one, so an element broken over several lines gets a
    // single empty line before its first line and none inside. The 30 elements hold 35 lines; with
    // 30 empty ones that makes 65, which is 148 less the 83 of the head.
    for (const QStringList& element : BodyElements)
        expected << QString() << element;
    EXPECT_EQ(reportTemplateLines().mid(83), expected);
}

TEST(ReportTemplate, HtmlStartTagOverThreeLines)
{
    const QStringList lines = reportTemplateLines();
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"",
                                            "xmlns:w=\"urn:schemas-microsoft-com:office:word\"",
                                            "xmlns=\"http://www.w3.org/TR/REC-html40\">", ""}));
}

TEST(ReportTemplate, HeadHoldsTheSavedPagesParts)
{
    const QString head = headText();
    // The opening "<!--[if gte mso 9]><xml>" stands in two of these fragments, so each carries on
    // into the next line to stay unique. Leading spaces and tabs belong to the text compared.
    const QStringList parts{
        "<meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">",
        "<meta name=ProgId content=Word.Document>",
        "<meta name=Generator content=\"Microsoft Word 10\">",
        "<meta name=Originator content=\"Microsoft Word 10\">",
        "<link rel=File-List href=\"ReportBlank.files/filelist.xml\">",
        QString::fromUtf8("<title>Отчет</title>"),
        "<!--[if gte mso 9]><xml>\n <o:DocumentProperties>",
        " </o:DocumentProperties>\n</xml><![endif]--><!--[if gte mso 9]><xml>\n <w:WordDocument>",
        "<w:SpellingState>Clean</w:SpellingState>",
        "<w:GrammarState>Clean</w:GrammarState>",
        QString::fromUtf8("<w:DrawingGridHorizontalSpacing>9,35 пт</w:DrawingGridHorizontalSpacing>"),
        "<w:DisplayVerticalDrawingGridEvery>2</w:DisplayVerticalDrawingGridEvery>",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one element written on two lines.
        "<w:Compatibility>\n   <w:BreakWrappedTables/>\n   <w:SnapToGridInCell/>\n   <w:WrapTextWithPunct/>\n"
        "   <w:UseAsianBreakRules/>\n  </w:Compatibility>",
        "<w:BrowserLevel>MicrosoftInternetExplorer4</w:BrowserLevel>\n </w:WordDocument>\n</xml><![endif]-->",
        // The style sheet of the page.
        "<style>\n<!--\n",
        " p.MsoNormal, li.MsoNormal, div.MsoNormal\n\t{",
        "\tmargin:0cm;\n\tmargin-bottom:.0001pt;\n\tmso-pagination:widow-orphan;\n\tfont-size:14.0pt;\n"
        "\tfont-family:\"Times New Roman\";\n\tmso-fareast-font-family:\"Times New Roman\";}",
        "@page Section1\n\t{size:595.3pt 841.9pt;\n\tmargin:1.0cm 1.0cm 51.05pt 70.9pt;\n"
        "\tmso-header-margin:35.45pt;\n\tmso-footer-margin:35.45pt;\n\tmso-paper-source:0;}",
        "div.Section1\n\t{page:Section1;}\n-->\n</style>",
        // The default table style.
        "<!--[if gte mso 10]>\n<style>",
        QString::fromUtf8(" table.MsoNormalTable\n\t{mso-style-name:\"Обычная таблица\";"),
        "\tmso-tstyle-rowband-size:0;\n\tmso-tstyle-colband-size:0;\n\tmso-style-noshow:yes;",
        "\tmso-padding-alt:0cm 5.4pt 0cm 5.4pt;\n\tmso-para-margin:0cm;\n\tmso-para-margin-bottom:.0001pt;\n"
        "\tmso-pagination:widow-orphan;\n\tfont-size:10.0pt;\n\tfont-family:\"Times New Roman\";}\n</style>\n"
        "<![endif]-->\n</head>",
    };
    for (const QString& part : parts) {
        SCOPED_TRACE(part.toStdString());
        // A count of one catches both a missing fragment and a doubled one. The order of the
        // fragments is not checked here.
        EXPECT_EQ(head.count(part), 1);
    }
}

TEST(ReportTemplate, DocumentPropertiesInOrder)
{
    const QString author = QString::fromUtf8("Тестирование");
    const std::vector<std::pair<QString, QString>> properties{
        {"Author", author},
        {"Template", "Normal"},
        {"LastAuthor", author},
        {"Revision", "13"},
        {"TotalTime", "25"},
        {"Created", "2003-10-17T16:27:00Z"},
        {"LastSaved", "2006-04-06T16:00:00Z"},
        {"Pages", "1"},
        {"Words", "32"},
        {"Characters", "188"},
        {"Company", author},
        {"Lines", "1"},
        {"Paragraphs", "1"},
        {"CharactersWithSpaces", "219"},
        {"Version", "10.2625"},
    };
    const QStringList lines = reportTemplateLines();
    // The leading space is part of the line, as indexOf matches the whole string. The assertion
    // below keeps a result of -1 out of the index sums, which mix it with an unsigned counter.
    const qsizetype first = lines.indexOf(" <o:DocumentProperties>");
    ASSERT_GE(first, 0);
    for (size_t i = 0; i < properties.size(); ++i) {
        const auto& [name, value] = properties[i];
        // The properties have to follow the opening line without gaps: i = 0 is read from first +
        // 1 and must be "  <o:Author>Тестирование</o:Author>". value() gives an empty string past
        // the end, so a short template fails the comparison instead of breaking the index.
        EXPECT_EQ(lines.value(first + 1 + i), "  <o:" + name + ">" + value + "</o:" + name + ">");
    }
    // With 15 properties this is first + 16, so an extra property at the end would fail here.
    EXPECT_EQ(lines.value(first + 1 + properties.size()), " </o:DocumentProperties>");
}

TEST(ReportTemplate, EveryLabelOnceAndNoneInTheHead)
{
    const QString page = reportTemplateLines().join('\n');
    // Labels are matched with their punctuation, which is what keeps them unique: "вопрос:" does
    // not match "Номера вопросов,", and "Тест «" does not match the property value "Тестирование".
    // "вопрос:" also lies within "Качественный вопрос:", so a count of one for both means that
    // they are the same place.
    const QStringList labels = {QString::fromUtf8("Тест «"),
                                QString::fromUtf8("инициалы:"),
                                QString::fromUtf8("группы:"),
                                QString::fromUtf8("баллов:"),
                                QString::fromUtf8("время:"),
                                QString::fromUtf8("раза:"),
                                QString::fromUtf8("вопрос:"),
                                QString::fromUtf8("Ответ:"),
                                "Date",
                                QString::fromUtf8("Качественный вопрос:")};
    for (const QString& label : labels) {
        SCOPED_TRACE(label.toStdString());
        EXPECT_EQ(page.count(label), 1);
        EXPECT_FALSE(headText().contains(label));
    }
}

TEST(ReportTemplate, WhollyWindows1251)
{
    // The page declares charset=windows-1251 in its head, so a character outside that code page
    // could not be saved as declared. The Fail mode is expected to go through the joined page
    // without throwing.
    EXPECT_NO_THROW(encodeCp1251(reportTemplateLines().join('\n'), TUnencodable::Fail));
}

} // namespace

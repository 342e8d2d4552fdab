// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportTemplate.h"

#include <QCoreApplication>
#include <QString>

// Makes the blank report page as a list of lines. One UTF-8 literal holds the whole page. Its
// fixed words are swapped for their translations while the text is still one string, and only then
// is it cut into lines. FillReport joins the lines again with CR LF and searches forward through
// them for label endings, so the order of the labels in the literal and the order of the calls in
// FillReport have to match. The translation is made anew at each call, so lines taken under one
// language may lack the labels of another.
QStringList reportTemplateLines()
{
    // Character for character as the word processor saved the page, tabs in its style sheets included,
    // so that a report also opens in the word processor as one of its own pages.
    const char* page = R"(<html xmlns:o="urn:schemas-microsoft-com:office:office"
xmlns:w="urn:schemas-microsoft-com:office:word"
xmlns="http://www.w3.org/TR/REC-html40">

<head>
<meta http-equiv=Content-Type content="text/html; charset=windows-1251">
<meta name=ProgId content=Word.Document>
<meta name=Generator content="Microsoft Word 10">
<meta name=Originator content="Microsoft Word 10">
<link rel=File-List href="ReportBlank.files/filelist.xml">
<title>Отчет</title>
<!--[if gte mso 9]><xml>
 <o:DocumentProperties>
  <o:Author>Тестирование</o:Author>
  <o:Template>Normal</o:Template>
  <o:LastAuthor>Тестирование</o:LastAuthor>
  <o:Revision>13</o:Revision>
  <o:TotalTime>25</o:TotalTime>
  <o:Created>2003-10-17T16:27:00Z</o:Created>
  <o:LastSaved>2006-04-06T16:00:00Z</o:LastSaved>
  <o:Pages>1</o:Pages>
  <o:Words>32</o:Words>
  <o:Characters>188</o:Characters>
  <o:Company>Тестирование</o:Company>
  <o:Lines>1</o:Lines>
  <o:Paragraphs>1</o:Paragraphs>
  <o:CharactersWithSpaces>219</o:CharactersWithSpaces>
  <o:Version>10.2625</o:Version>
 </o:DocumentProperties>
</xml><![endif]--><!--[if gte mso 9]><xml>
 <w:WordDocument>
  <w:SpellingState>Clean</w:SpellingState>
  <w:GrammarState>Clean</w:GrammarState>
  <w:DrawingGridHorizontalSpacing>9,35 пт</w:DrawingGridHorizontalSpacing>
  <w:DisplayVerticalDrawingGridEvery>2</w:DisplayVerticalDrawingGridEvery>
  <w:Compatibility>
   <w:BreakWrappedTables/>
   <w:SnapToGridInCell/>
   <w:WrapTextWithPunct/>
   <w:UseAsianBreakRules/>
  </w:Compatibility>
  <w:BrowserLevel>MicrosoftInternetExplorer4</w:BrowserLevel>
 </w:WordDocument>
</xml><![endif]-->
<style>
<!--
 /* Style Definitions */
 p.MsoNormal, li.MsoNormal, div.MsoNormal
	{mso-style-parent:"";
	margin:0cm;
	margin-bottom:.0001pt;
	mso-pagination:widow-orphan;
	font-size:14.0pt;
	font-family:"Times New Roman";
	mso-fareast-font-family:"Times New Roman";}
@page Section1
	{size:595.3pt 841.9pt;
	margin:1.0cm 1.0cm 51.05pt 70.9pt;
	mso-header-margin:35.45pt;
	mso-footer-margin:35.45pt;
	mso-paper-source:0;}
div.Section1
	{page:Section1;}
-->
</style>
<!--[if gte mso 10]>
<style>
 /* Style Definitions */
 table.MsoNormalTable
	{mso-style-name:"Обычная таблица";
	mso-tstyle-rowband-size:0;
	mso-tstyle-colband-size:0;
	mso-style-noshow:yes;
	mso-style-parent:"";
	mso-padding-alt:0cm 5.4pt 0cm 5.4pt;
	mso-para-margin:0cm;
	mso-para-margin-bottom:.0001pt;
	mso-pagination:widow-orphan;
	font-size:10.0pt;
	font-family:"Times New Roman";}
</style>
<![endif]-->
</head>

<body lang=RU style='tab-interval:35.4pt'>

<div class=Section1>

<p class=MsoNormal align=center style='text-align:center'><b style='mso-bidi-font-weight:
normal'><span style='font-size:16.0pt'>Отчет<o:p></o:p></span></b></p>

<p class=MsoNormal align=center style='text-align:center'><b style='mso-bidi-font-weight:
normal'>о тестировании слушателя<o:p></o:p></b></p>

<p class=MsoNormal><o:p>&nbsp;</o:p></p>

<p class=MsoNormal><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'>Тест «»</p>

<p class=MsoNormal style='text-indent:35.4pt'><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'>Фамилия и инициалы:</p>

<p class=MsoNormal><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'>№ группы:</p>

<p class=MsoNormal><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'>Количество баллов:</p>

<p class=MsoNormal style='text-indent:35.4pt'><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'>Затраченное время:</p>

<p class=MsoNormal><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'>Номера вопросов, </p>

<p class=MsoNormal style='text-indent:35.4pt'>на которые слушатель не ответил с
первого раза: </p>

<p class=MsoNormal style='text-indent:35.4pt'><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'>Качественный вопрос:</p>

<p class=MsoNormal style='text-indent:35.4pt'><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'>Ответ:</p>

<p class=MsoNormal style='text-indent:35.4pt'><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'><o:p>&nbsp;</o:p></p>

<p class=MsoNormal style='text-indent:35.4pt'><span lang=EN-US
style='font-size:12.0pt;mso-ansi-language:EN-US'>Date</span><span
style='font-size:12.0pt'><o:p></o:p></span></p>

<p class=MsoNormal style='text-indent:35.4pt'><span style='font-size:12.0pt'><o:p>&nbsp;</o:p></span></p>

</div>

</body>

</html>)";
    // The literal is kept as one string until the words are translated, because one of them, "на
    // которые слушатель не ответил с\nпервого раза: ", runs over a line break and would match no
    // single line. "Date" is missing from the words on purpose of the search in FillReport, which
    // looks for it untranslated in every language.
    QString text = QString::fromUtf8(page);
    // The page's own words in the program's language; in Russian, its source, the page stays as it was
    // saved. FillReport finds its values' places by the ends of these words, in the same language.
    static const char* const words[] = {
        QT_TRANSLATE_NOOP("ReportTemplate", "Тестирование"),
        QT_TRANSLATE_NOOP("ReportTemplate", "Отчет"),
        QT_TRANSLATE_NOOP("ReportTemplate", "о тестировании слушателя"),
        QT_TRANSLATE_NOOP("ReportTemplate", "Тест «»"),
        QT_TRANSLATE_NOOP("ReportTemplate", "Фамилия и инициалы:"),
        QT_TRANSLATE_NOOP("ReportTemplate", "№ группы:"),
        QT_TRANSLATE_NOOP("ReportTemplate", "Количество баллов:"),
        QT_TRANSLATE_NOOP("ReportTemplate", "Затраченное время:"),
        QT_TRANSLATE_NOOP("ReportTemplate", "Номера вопросов, "),
        QT_TRANSLATE_NOOP("ReportTemplate", "на которые слушатель не ответил с\nпервого раза: "),
        QT_TRANSLATE_NOOP("ReportTemplate", "Качественный вопрос:"),
        QT_TRANSLATE_NOOP("ReportTemplate", "Ответ:"),
    };
    // translate gives the source back when the language has no entry, so the comparison leaves
    // such words, and the whole page in Russian, untouched. Otherwise every occurrence is
    // replaced, case observed: "Отчет" changes both in the title and in the heading,
    // "Тестирование" in the author, last author and company fields, while "о тестировании
    // слушателя" waits for its own entry. The entries work one after another on the same text, so
    // a later source would also match inside an earlier translation.
    for (const char* word : words)
        if (const QString source = QString::fromUtf8(word),
            translated = QCoreApplication::translate("ReportTemplate", word);
            translated != source)
            text.replace(source, translated);
    // Empty lines are kept, since the split drops nothing, and the blank lines between the
    // paragraphs survive into the report. The literal ends without a line break, so the last
    // element is the closing html tag and not an empty line. A translation with more or fewer line
    // breaks than its source changes the number of lines, which does no harm to FillReport: it
    // finds its places by label, not by line number.
    return text.split(u'\n');
}

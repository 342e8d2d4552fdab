// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "report/ReportTemplate.h"
#include "report/ReportText.h"
#include "tests/support/QtPrinters.h"

namespace {

// Checks how a run's values become the text of the report page. The fixture holds one set of
// values and a copy of the template; a test changes some values, calls FillReport and compares the
// page, often as lines, with the template after the expected replacements. Optional paragraphs are
// tested by cutting them out again and comparing with a page that never had them. Plain tests
// cover the helpers that word the question lists and the window changes, and the last test goes
// from a TRun through ReportValuesOf to the page.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

const QString Indented = "<p class=MsoNormal style='text-indent:35.4pt'>";
// The middle line of the date element, whose tags are broken over three lines. It has to match the
// template line exactly, since expectedLines looks up whole lines.
const QString DateLine = "style='font-size:12.0pt;mso-ansi-language:EN-US'>Date</span><span";

// GoogleTest builds a new fixture for each test, so a test may change values or templateLines
// freely without affecting the next one.
struct ReportTextFixture : testing::Test
{
    TReportValues values;
    QStringList templateLines = reportTemplateLines();

    ReportTextFixture()
    {
        values.TestName = u("Физика");
        values.LearnerName = u("Иванов И.И.");
        values.GroupNumber = "101";
        values.Points = "2,00";
        values.TimeText = "0:12:41";
        // Five questions, each with state 1, right at the first attempt, so the default page reads
        // "на все - с первого раза". The run's end, the window changes and the qualitative part
        // keep their own defaults, which add no paragraph.
        values.AttemptStates = {1, 1, 1, 1, 1};
        values.DateText = "21.12.2024";
    }

    // The page ends in a line break, so the split yields one empty string more than there are
    // lines. A value that itself holds "\r\n" would be split too; tests with such values search
    // the unsplit page.
    QStringList filledLines() const { return FillReport(templateLines, values).split("\r\n"); }

    // The template with the lines that hold `from` changed as given, and the empty piece behind the last
    // line break.
    QStringList expectedLines(const std::vector<std::pair<QString, QString>>& changes) const
    {
        QStringList lines = templateLines;
        for (const auto& [from, to] : changes) {
            const qsizetype index = lines.indexOf(from);
            // A non-fatal check, because GoogleTest's ASSERT macros return without a value and so
            // cannot stand in a function that returns a list. The test below it guards the index
            // when the line is not found.
            EXPECT_GE(index, 0) << from.toStdString();
            if (index >= 0)
                lines[index] = to;
        }
        return lines << QString();
    }
};

TEST_F(ReportTextFixture, EveryValueBehindItsLabel)
{
    // States 3 and 2 at the second and fifth places give "2, 5". The value goes in right behind
    // the colon with a space of its own, so the space the template has before "</p>" stays: "раза:
    // 2, 5 </p>".
    values.AttemptStates = {1, 3, 1, 1, 2};
    values.QualitativeShown = true;
    values.QualitativeQuestion = u("Что такое ток?");
    values.Answer = u("Движение зарядов");
    EXPECT_EQ(
        filledLines(),
        expectedLines({
            {Indented + u("Тест «»</p>"), Indented + u("Тест «Физика»</p>")},
            {Indented + u("Фамилия и инициалы:</p>"), Indented + u("Фамилия и инициалы: Иванов И.И.</p>")},
            {Indented + u("№ группы:</p>"), Indented + u("№ группы: 101</p>")},
            {Indented + u("Количество баллов:</p>"), Indented + u("Количество баллов: 2,00</p>")},
            {Indented + u("Затраченное время:</p>"), Indented + u("Затраченное время: 0:12:41</p>")},
            {u("первого раза: </p>"), u("первого раза: 2, 5 </p>")},
            {Indented + u("Качественный вопрос:</p>"),
             Indented + u("Качественный вопрос: Что такое ток?</p>")},
            {Indented + u("Ответ:</p>"), Indented + u("Ответ: Движение зарядов</p>")},
            {DateLine, "style='font-size:12.0pt;mso-ansi-language:EN-US'> 21.12.2024</span><span"},
        }));
}

// A run its time limit ended says so in a paragraph of its own, set apart as the others are, right under
// the score; any other run has no such paragraph.
TEST_F(ReportTextFixture, ARunEndedByItsTimeLimitSaysSoUnderTheScore)
{
    const QStringList untimed = filledLines();
    values.End = TRunEnd::TimeUp;
    const QStringList timed = filledLines();
    const qsizetype score = timed.indexOf(Indented + u("Количество баллов: 2,00</p>"));
    ASSERT_GE(score, 0);
    // The third string is the empty line that already stood before the next element. The insertion
    // is thus two lines long, an empty one and the paragraph, and removing two lines must give
    // back the untimed page.
    EXPECT_EQ(timed.mid(score + 1, 3), QStringList({"", Indented + u("Время тестирования истекло</p>"), ""}));
    QStringList withoutTheLine = timed;
    withoutTheLine.remove(score + 1, 2);
    EXPECT_EQ(withoutTheLine, untimed);
    EXPECT_EQ(untimed.filter(u("истекло")), QStringList());
}

// The leaving of the run's window is a paragraph of its own under the time spent, and a run whose window
// was never left has none.
TEST_F(ReportTextFixture, AWindowLeftIsToldUnderTheTimeSpent)
{
    const QStringList never = filledLines();
    values.FocusLosses = 3;
    // 72 seconds are written as 0:01:12. The word after 3 is "раза"; the test of FocusLossText
    // below covers the other forms.
    values.FocusLostSeconds = 72;
    const QStringList left = filledLines();
    const qsizetype time = left.indexOf(Indented + u("Затраченное время: 0:12:41</p>"));
    ASSERT_GE(time, 0);
    EXPECT_EQ(left.mid(time + 1, 3),
              QStringList({"", Indented + u("Переключался на другие окна: 3 раза, всего 0:01:12</p>"), ""}));
    QStringList withoutTheLine = left;
    withoutTheLine.remove(time + 1, 2);
    EXPECT_EQ(withoutTheLine, never);
    EXPECT_EQ(never.filter(u("Переключался")), QStringList());
}

TEST(FocusLossText, TheWordTakesTheFormRussianGivesItAfterTheNumber)
{
    // The word is "раза" when the number ends in 2, 3 or 4, except when it ends in 12, 13 or 14:
    // 22 and 104 take it, 12 and 14 do not. Hours are not padded and may have two digits: 36061
    // seconds are 10 hours, 1 minute and 1 second. A count of zero gives an empty text whatever
    // the seconds say.
    const struct
    {
        int32_t count;
        int64_t seconds;
        const char* text;
    } cases[] = {
        {0, 0, ""},
        {0, 15, ""},
        {1, 5, "1 раз, всего 0:00:05"},
        {2, 60, "2 раза, всего 0:01:00"},
        {4, 72, "4 раза, всего 0:01:12"},
        {5, 3600, "5 раз, всего 1:00:00"},
        {11, 1, "11 раз, всего 0:00:01"},
        {12, 1, "12 раз, всего 0:00:01"},
        {14, 1, "14 раз, всего 0:00:01"},
        {21, 1, "21 раз, всего 0:00:01"},
        {22, 1, "22 раза, всего 0:00:01"},
        {104, 36061, "104 раза, всего 10:01:01"},
        {111, 1, "111 раз, всего 0:00:01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(FocusLossText(c.count, c.seconds), u(c.text));
    }
}

TEST_F(ReportTextFixture, WithoutQualitativePartTheParagraphsStayEmpty)
{
    // Both texts are set while QualitativeShown stays off, which shows that the flag decides and
    // not whether the texts are empty.
    values.QualitativeQuestion = u("не показывать");
    values.Answer = "MemoAnswer";
    const QString page = FillReport(templateLines, values);
    EXPECT_FALSE(page.contains(u("Качественный вопрос:")));
    EXPECT_FALSE(page.contains(u("Ответ:")));
    EXPECT_FALSE(page.contains(u("не показывать")));
    EXPECT_FALSE(page.contains("MemoAnswer"));
    // The labels go but their paragraphs remain as an empty "<p ...></p>", so the page keeps its
    // number of lines. Comparing all lines also shows that nothing else moved.
    EXPECT_EQ(
        page.split("\r\n"),
        expectedLines({
            {Indented + u("Тест «»</p>"), Indented + u("Тест «Физика»</p>")},
            {Indented + u("Фамилия и инициалы:</p>"), Indented + u("Фамилия и инициалы: Иванов И.И.</p>")},
            {Indented + u("№ группы:</p>"), Indented + u("№ группы: 101</p>")},
            {Indented + u("Количество баллов:</p>"), Indented + u("Количество баллов: 2,00</p>")},
            {Indented + u("Затраченное время:</p>"), Indented + u("Затраченное время: 0:12:41</p>")},
            {u("первого раза: </p>"), u("первого раза: на все - с первого раза </p>")},
            {Indented + u("Качественный вопрос:</p>"), Indented + "</p>"},
            {Indented + u("Ответ:</p>"), Indented + "</p>"},
            {DateLine, "style='font-size:12.0pt;mso-ansi-language:EN-US'> "
                       "21.12.2024</span><span"},
        }));
}

TEST(QuestionNumbersText, ListsThoseNotRightAtTheFirstAttempt)
{
    struct Case
    {
        std::vector<uint8_t> states;
        const char* text;
    };
    // Numbers count from 1, and a state other than 1 puts the question on the list, be it 0, 2 or
    // 3. An empty list of states reads like a run with everything right. The last case goes past 9
    // to show that the order is by number and not by text, where 10 would come before 2.
    const Case cases[] = {
        {{1, 1, 1, 1, 1}, "на все - с первого раза"},
        {{1}, "на все - с первого раза"},
        {{}, "на все - с первого раза"},
        {{1, 3, 1, 1, 2}, "2, 5"},
        // Broken off after two of six were answered right at once: the ones never reached count too.
        {{1, 1, 3, 0, 0, 0}, "3, 4, 5, 6"},
        {{0}, "1"},
        {{2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2}, "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuestionNumbersText(c.states), u(c.text));
    }
}

TEST(QuestionNumbersText, TakesTheStatesInTestOrder)
{
    TTest test;
    test.Questions.resize(3);
    test.Questions[0].AttemptState = asRightAtFirstAttempt;
    test.Questions[1].AttemptState = asAnswerShown;
    test.Questions[2].AttemptState = asRetryingNow;
    // Ties the named states to the bare numbers used in the other tests: 1 for right at the first
    // attempt, 2 for retrying, 3 for answer shown. Asked is left at its default here, and all
    // three questions count.
    EXPECT_EQ(AttemptStatesOf(test), (std::vector<uint8_t>{1, 3, 2}));
    EXPECT_EQ(QuestionNumbersText(AttemptStatesOf(test)), "2, 3");
}

// Questions 2, 5 and 7 of seven drawn: the report lists them by their numbers in the teacher's document,
// and says so, since they no longer count the three questions the learner was asked.
TEST(QuestionNumbersText, ListsTheTestsNumbersOfTheQuestionsDrawn)
{
    TTest test;
    test.Questions.resize(7);
    for (size_t i = 0; i < test.Questions.size(); ++i) {
        // Indices 1, 4 and 6 are questions 2, 5 and 7. The four questions not drawn are also
        // marked right at the first attempt, so if they slipped in, the three states expected
        // below would become seven.
        test.Questions[i].Asked = i == 1 || i == 4 || i == 6;
        test.Questions[i].AttemptState = i == 4 ? asAnswerShown : asRightAtFirstAttempt;
    }
    EXPECT_EQ(AttemptStatesOf(test), (std::vector<uint8_t>{1, 3, 1}));
    EXPECT_EQ(DrawnQuestionNumbersOf(test), (std::vector<int32_t>{2, 5, 7}));
    // The two lists run in parallel: the state 3 at index 1 is looked up at index 1 of the
    // numbers, which gives 5 and not 2. The note in brackets goes with listed numbers, so the line
    // after this one, with nothing to list, has none.
    EXPECT_EQ(QuestionNumbersText(AttemptStatesOf(test), DrawnQuestionNumbersOf(test)),
              u("5 (номера вопросов в тесте)"));
    EXPECT_EQ(QuestionNumbersText({1, 1, 1}, {2, 5, 7}), u("на все - с первого раза"));

    // Every question asked: the numbers are the test's anyway, and the text stays as it always was.
    for (TQuestion& question : test.Questions)
        question.Asked = 1;
    // An empty list of numbers stands for counting by position. Index 4 then gives "5" without the
    // note, as position and number in the test are the same.
    EXPECT_EQ(DrawnQuestionNumbersOf(test), std::vector<int32_t>{});
    EXPECT_EQ(QuestionNumbersText(AttemptStatesOf(test), DrawnQuestionNumbersOf(test)), "5");
}

// A run broken off (by the learner, or by the program's end) says so right under the score, as a timed run
// says its time ran out; the questions it never reached are listed apart, numbered as the list above them,
// and not among those not answered right at once. Nothing else of the page changes.
TEST_F(ReportTextFixture, ABrokenOffRunSaysSoAndListsTheQuestionsNeverShownApart)
{
    const QStringList completed = filledLines();
    values.End = TRunEnd::BrokenOff;
    // Questions 3 to 5 share state 0, so the states alone cannot tell a question left unanswered
    // from one that never came up. NotShown makes the difference: 4 and 5 leave the first list, 3
    // stays on it.
    values.AttemptStates = {1, 3, 0, 0, 0};
    values.NotShown = {4, 5};
    const QStringList brokenOff = filledLines();
    const qsizetype score = brokenOff.indexOf(Indented + u("Количество баллов: 2,00</p>"));
    ASSERT_GE(score, 0);
    EXPECT_EQ(brokenOff.mid(score + 1, 3), QStringList({"", Indented + u("Тестирование прервано</p>"), ""}));
    const qsizetype listed = brokenOff.indexOf(u("первого раза: 2, 3 </p>"));
    ASSERT_GE(listed, 0) << "question 3 was shown and left unanswered; 4 and 5 never came";
    EXPECT_EQ(brokenOff.mid(listed + 1, 3),
              QStringList({"", Indented + u("Вопросы, не показанные слушателю: 4, 5</p>"), ""}));
    QStringList withoutTheLines = brokenOff;
    // The lower paragraph is removed first. Taking out the one under the score first would move
    // the lines below it up by two, and listed would point to the wrong line.
    withoutTheLines.remove(listed + 1, 2);
    // The completed run had five states of 1, so its line is put back here before the pages are
    // compared.
    withoutTheLines[listed] = u("первого раза: на все - с первого раза </p>");
    withoutTheLines.remove(score + 1, 2);
    EXPECT_EQ(withoutTheLines, completed);
    EXPECT_EQ(completed.filter(u("прервано")), QStringList());
    EXPECT_EQ(completed.filter(u("не показанные")), QStringList());

    // Questions drawn from pools are the test's numbers in both lists.
    values.AttemptStates = {1, 0, 0};
    values.QuestionNumbers = {2, 5, 7};
    // NotShown holds numbers of the test, like QuestionNumbers, and not positions: 5 and 7 are the
    // second and third questions drawn. The paragraph carries the same note in brackets as the
    // list above it.
    values.NotShown = {5, 7};
    EXPECT_TRUE(filledLines().contains(
        Indented + u("Вопросы, не показанные слушателю: 5, 7 (номера вопросов в тесте)</p>")));

    // A time limit that ended the run says that, and not both.
    values.End = TRunEnd::TimeUp;
    const QStringList timed = filledLines();
    EXPECT_EQ(timed.filter(u("прервано")), QStringList());
    EXPECT_EQ(timed.filter(u("Время тестирования истекло")).size(), 1);
    EXPECT_EQ(timed.filter(u("не показанные слушателю")).size(), 1);
}

// What the list of those not right at once says once some questions were never shown.
TEST(QuestionNumbersText, LeavesOutTheQuestionsNeverShown)
{
    const struct
    {
        std::vector<uint8_t> states;
        std::vector<int32_t> numbers;
        std::vector<int32_t> notShown;
        const char* text;
    } cases[] = {
        {{1, 2, 0, 0}, {}, {3, 4}, "2"},
        {{1, 1, 0, 0}, {}, {3, 4}, "на все показанные - с первого раза"},
        {{1, 0, 0}, {}, {3}, "2"},
        {{0, 0, 0}, {}, {1, 2, 3}, "ни один вопрос не был показан"},
        {{3, 0, 0}, {2, 5, 7}, {7}, "2, 5 (номера вопросов в тесте)"},
        {{1, 0}, {2, 5}, {5}, "на все показанные - с первого раза"},
        {{1, 1, 1}, {}, {}, "на все - с первого раза"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuestionNumbersText(c.states, c.numbers, c.notShown), u(c.text));
    }
    // Worded like the other list: plain numbers without drawn ones, the note in brackets with
    // them, and an empty text when nothing was left unshown.
    EXPECT_EQ(NotShownNumbersText(4, {}, {3, 4}), "3, 4");
    EXPECT_EQ(NotShownNumbersText(3, {2, 5, 7}, {7}), u("7 (номера вопросов в тесте)"));
    EXPECT_EQ(NotShownNumbersText(3, {}, {}), QString());
}

TEST_F(ReportTextFixture, ValuesAreTextNotMarkup)
{
    values.TestName = "R&D <1>";
    values.LearnerName = "a < b & c";
    // The ampersand of a typed "&amp;" is escaped once more, to "&amp;amp;", so that a browser
    // shows the five characters as typed. The ampersands that escaping itself writes for "<" and
    // ">" must not be escaped again, hence "&lt;" and not "&amp;lt;".
    values.GroupNumber = "&amp;";
    values.QualitativeShown = true;
    values.QualitativeQuestion = "<b>?</b>";
    values.Answer = "a < b & c";
    const QStringList lines = filledLines();
    EXPECT_TRUE(lines.contains(Indented + u("Тест «R&amp;D &lt;1&gt;»</p>")));
    EXPECT_TRUE(lines.contains(Indented + u("Фамилия и инициалы: a &lt; b &amp; c</p>")));
    EXPECT_TRUE(lines.contains(Indented + u("№ группы: &amp;amp;</p>")));
    EXPECT_TRUE(lines.contains(Indented + u("Качественный вопрос: &lt;b&gt;?&lt;/b&gt;</p>")));
    EXPECT_TRUE(lines.contains(Indented + u("Ответ: a &lt; b &amp; c</p>")));
}

// A quote stays a quote, while an entity that a learner typed is text too.
TEST_F(ReportTextFixture, QuotesStayAndTypedEntitiesAreText)
{
    values.QualitativeShown = true;
    // QString::toHtmlEscaped also turns a quote into "&quot;", so its plain result would not match
    // here: typed quotes must come out as they are, and a typed "&quot;" as "&amp;quot;".
    values.Answer = u("\"да\" &quot;нет&quot;");
    EXPECT_TRUE(filledLines().contains(Indented + u("Ответ: \"да\" &amp;quot;нет&amp;quot;</p>")));
}

TEST_F(ReportTextFixture, LineBreaksAndOtherCharactersKeptAsTheyAre)
{
    values.QualitativeShown = true;
    values.QualitativeQuestion = u("Что такое ток?\rОпишите.\r");
    values.Answer = u("строка 1\r\nстрока 2 \"в кавычках\" 'и' ☃");
    // The page is searched as one string because the answer holds "\r\n", which filledLines would
    // split. A lone "\r" is neither dropped nor completed, and the snowman, which Windows-1251
    // lacks, passes through: FillReport works on text and leaves the encoding alone.
    const QString page = FillReport(templateLines, values);
    EXPECT_TRUE(page.contains(Indented + u("Качественный вопрос: Что такое ток?\rОпишите.\r</p>")));
    EXPECT_TRUE(page.contains(Indented + u("Ответ: строка 1\r\nстрока 2 \"в кавычках\" 'и' ☃</p>")));
}

TEST_F(ReportTextFixture, DateInPlaceOfThePlaceholder)
{
    const QString page = FillReport(templateLines, values);
    // The date takes the place of the label, unlike the other values, which stand behind or inside
    // theirs. It brings a leading space with it.
    EXPECT_FALSE(page.contains("Date"));
    EXPECT_TRUE(page.contains("EN-US'> 21.12.2024</span>"));
}

// A value may hold the text of a label that comes after it; the later value still goes to its own place.
TEST_F(ReportTextFixture, LabelTextInsideAValueTakesNoOtherValue)
{
    // Each value holds labels whose own places come later in the template. A fill that searched
    // the page from its start for every label would put the group number behind "группы:" in the
    // learner's name, and the date over "Date" in the test's name.
    values.TestName = u("Тест «Date» инициалы: Качественный вопрос: Ответ:");
    values.LearnerName = u("группы: баллов:");
    values.TimeText = u("раза:");
    values.QualitativeShown = true;
    values.QualitativeQuestion = u("Ответ: дайте в омах. Date");
    values.Answer = u("Date of birth");
    const QStringList lines = filledLines();
    EXPECT_TRUE(lines.contains(Indented + u("Тест «Тест «Date» инициалы: Качественный вопрос: Ответ:»</p>")));
    EXPECT_TRUE(lines.contains(Indented + u("Фамилия и инициалы: группы: баллов:</p>")));
    EXPECT_TRUE(lines.contains(Indented + u("№ группы: 101</p>")));
    EXPECT_TRUE(lines.contains(Indented + u("Количество баллов: 2,00</p>")));
    EXPECT_TRUE(lines.contains(Indented + u("Затраченное время: раза:</p>")));
    EXPECT_TRUE(lines.contains(u("первого раза: на все - с первого раза </p>")));
    EXPECT_TRUE(lines.contains(Indented + u("Качественный вопрос: Ответ: дайте в омах. Date</p>")));
    EXPECT_TRUE(lines.contains(Indented + u("Ответ: Date of birth</p>")));
    EXPECT_TRUE(lines.contains("style='font-size:12.0pt;mso-ansi-language:EN-US'> 21.12.2024</span><span"));

    // Hiding the part removes its two labels from their own paragraphs, not from the test's name,
    // which contains both. The count of 2 means that exactly those two paragraphs were emptied.
    values.QualitativeShown = false;
    const QStringList withoutPart = filledLines();
    EXPECT_TRUE(
        withoutPart.contains(Indented + u("Тест «Тест «Date» инициалы: Качественный вопрос: Ответ:»</p>")));
    EXPECT_EQ(withoutPart.count(Indented + "</p>"), 2);
}

TEST_F(ReportTextFixture, EachReportStartsFromTheUnchangedTemplate)
{
    const QStringList before = templateLines;
    values.QualitativeShown = true;
    values.Answer = u("первый");
    const QString first = FillReport(templateLines, values);
    values.LearnerName = u("Петров П.П.");
    values.Answer = u("второй");
    const QString second = FillReport(templateLines, values);
    EXPECT_EQ(templateLines, before);
    // Fetches the template once more, so this covers the source behind reportTemplateLines() as
    // well as the fixture's copy checked above.
    EXPECT_EQ(reportTemplateLines(), before);
    EXPECT_FALSE(second.contains(u("первый")));
    EXPECT_FALSE(second.contains(u("Иванов")));
    // The pages may differ in length by no more than the changed values do. Name and answer come
    // to 11 + 6 = 17 characters both times, so the difference is 0, and a leftover from the first
    // report would show.
    EXPECT_EQ(second.size() - first.size(),
              QString(u("Петров П.П.второй")).size() - QString(u("Иванов И.И.первый")).size());
}

TEST_F(ReportTextFixture, EveryTemplateLineEndsWithABreak)
{
    // Labels are found within the text, so they may share a line, as long as they keep this order.
    // The four spaces before the date are the three that stood around the two removed labels and
    // the one that comes with the date.
    templateLines = {"a", "",
                     u("Тест «» инициалы: группы: баллов: время: раза: Качественный вопрос: Ответ: Date")};
    EXPECT_EQ(FillReport(templateLines, values), u("a\r\n\r\nТест «Физика» инициалы: Иванов И.И. группы: 101 "
                                                   "баллов: 2,00 время: 0:12:41 раза: на все - "
                                                   "с первого раза    21.12.2024\r\n"));
}

TEST_F(ReportTextFixture, MissingLabelIsAClearError)
{
    // Has every label but the last, so the search passes the others and fails at "Date". The error
    // names the missing label, and its text is read back as UTF-8.
    templateLines = {u("Тест «» инициалы: группы: баллов: время: раза: Качественный вопрос: Ответ:")};
    try {
        FillReport(templateLines, values);
        FAIL() << "no error";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(QString::fromUtf8(failure.what()), u("В шаблоне отчета нет метки «Date»"));
    }
}

} // namespace

namespace {

// The answers of the other kinds not right at once, as first sent, under the questions so listed; the
// values are text, never markup.
TEST_F(ReportTextFixture, TheWrongAnswersOfTheOtherKindsAreListedUnderTheQuestions)
{
    TRun run;
    run.Questions = {TQuestionOutcome::RightAtOnce, TQuestionOutcome::RightAfterRetry,
                     TQuestionOutcome::NotFinished, TQuestionOutcome::RightAfterAnswerShown};
    run.QuestionNumbers = {1, 2, 3, 4};
    run.NotRightAtOnce = {2, 3, 4};
    // Question 1 is left out because it is not in NotRightAtOnce, although it has an answer, and
    // question 4 because it is a SingleAnswer with no text. For question 2 the last two texts
    // differ, and the last one, "<b>Лондон</b>", is the one listed.
    run.Answers = {{TQuestionKind::TypedAnswer, {}, u("Париж"), u("Париж")},
                   {TQuestionKind::TypedAnswer, {}, u("Рим"), u("<b>Лондон</b>")},
                   {TQuestionKind::Ordering, {}, u("b → a"), u("b → a")},
                   {TQuestionKind::SingleAnswer, {}, {}, {}}};
    const TReportValues fromRun = ReportValuesOf(run, TRegionalSettings(QLocale(QLocale::Russian)));
    // The markup is still raw at this point. Escaping is left to FillReport, as the page below
    // shows; doing it here too would escape the text twice.
    EXPECT_EQ(fromRun.WrongAnswers, QStringList({u("№2: «<b>Лондон</b>»"), u("№3: «b → a»")}));

    // Three states of 0 give the line "2, 3, 4" that the test looks for. The answers follow in one
    // paragraph of their own, joined with "; ".
    values.AttemptStates = {1, 0, 0, 0};
    values.WrongAnswers = fromRun.WrongAnswers;
    const QStringList filled = filledLines();
    const qsizetype listed = filled.indexOf(u("первого раза: 2, 3, 4 </p>"));
    ASSERT_GE(listed, 0);
    EXPECT_EQ(
        filled.mid(listed + 1, 2),
        QStringList({"", Indented + u("Неверные ответы: №2: «&lt;b&gt;Лондон&lt;/b&gt;»; №3: «b → a»</p>")}));
    // An empty list leaves out the whole paragraph, label included.
    values.WrongAnswers.clear();
    EXPECT_EQ(filledLines().filter(u("Неверные ответы")), QStringList());
}

} // namespace

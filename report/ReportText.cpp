// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportText.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace {

// A value as the text of the template's paragraph. A quote there needs no entity, and stays as the reports
// always had it, byte for byte.
QString paragraphText(const QString& value)
{
    // The escaping turns an ampersand that was typed into its entity as well, so a typed &quot;
    // becomes &amp;quot;, which the replacement does not match: only real quotes are turned back.
    // Angle brackets stay escaped, so a value cannot close its paragraph.
    return value.toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\""));
}

// The text being filled, with the point behind which the next label is looked for.
class TFilling
{
public:
    explicit TFilling(const QString& text) : text_(text) {}

    // Keeps the label and moves the search point past the value, so a learner's name that itself
    // reads "группы:" is not taken for the next label. The calls must therefore follow the order
    // of the labels in the template.
    void insertBehind(const QString& label, const QString& value)
    {
        const qsizetype position = find(label) + label.size();
        text_.insert(position, value);
        next_ = position + value.size();
    }

    // A paragraph of its own after the one that holds the last value inserted, set apart by an empty line
    // as the template's paragraphs are.
    void insertParagraphAfter(const QString& paragraph)
    {
        const QString end = QStringLiteral("</p>");
        // The search starts behind the last insertion. Right after insertBehind it meets the end
        // of that value's paragraph; right after another insertParagraphAfter it meets the end of
        // the template paragraph that follows, so two in a row have that paragraph between them.
        const qsizetype found = text_.indexOf(end, next_);
        if (found < 0)
            throw std::runtime_error("В шаблоне отчета нет конца абзаца после метки");
        const QString inserted = QStringLiteral("\r\n\r\n") + paragraph;
        text_.insert(found + end.size(), inserted);
        next_ = found + end.size() + inserted.size();
    }

    // Unlike insertBehind, the label itself goes. With an empty value only the label's text
    // disappears; the paragraph around it stays as an empty one.
    void replace(const QString& label, const QString& value)
    {
        const qsizetype position = find(label);
        text_.replace(position, label.size(), value);
        next_ = position + value.size();
    }

    QString text() const { return text_; }

private:
    qsizetype find(const QString& label) const
    {
        // Looks only forward from the last insertion. A label that is absent, or stands before
        // that point, ends the filling with an exception rather than giving a report that lacks a
        // value.
        const qsizetype position = text_.indexOf(label, next_);
        if (position < 0)
            throw std::runtime_error(
                QString::fromUtf8("В шаблоне отчета нет метки «%1»").arg(label).toStdString());
        return position;
    }

    QString text_;
    // Everything in front of this offset is finished; it only moves forward.
    qsizetype next_ = 0;
};

} // namespace

// Takes the asked questions in the test's order, by the same condition as DrawnQuestionNumbersOf,
// so that one index means the same question in both lists.
std::vector<uint8_t> AttemptStatesOf(const TTest& test)
{
    std::vector<uint8_t> states;
    states.reserve(test.Questions.size());
    for (const TQuestion& question : test.Questions)
        if (question.Asked)
            states.push_back(question.AttemptState);
    return states;
}

QString TimesText(int32_t count)
{
    const int32_t lastTwo = count % 100;
    const int32_t last = count % 10;
    // Russian takes "раза" after 2 to 4, except after 12 to 14: 22 gives "22 раза", while 12, 112
    // and 21 take "раз".
    const bool few = last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14);
    return QString::number(count) + (few ? QCoreApplication::translate("ReportText", " раза")
                                         : QCoreApplication::translate("ReportText", " раз"));
}

QString DurationText(int64_t seconds)
{
    // A negative time is shown as 0:00:00. Hours are not wrapped into days: 3725 seconds give
    // "1:02:05", 90000 give "25:00:00".
    const int64_t shown = std::max<int64_t>(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(shown / 3600)
        .arg(shown / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(shown % 60, 2, 10, QLatin1Char('0'));
}

// An empty text means there is nothing to report, and FillReport then adds no paragraph. Two
// losses of 75 seconds together give "2 раза, всего 0:01:15" in Russian.
QString FocusLossText(int32_t count, int64_t seconds)
{
    if (count <= 0)
        return {};
    return TimesText(count) + QCoreApplication::translate("ReportText", ", всего ") + DurationText(seconds);
}

std::vector<int32_t> DrawnQuestionNumbersOf(const TTest& test)
{
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < test.Questions.size(); ++i)
        if (test.Questions[i].Asked)
            numbers.push_back(static_cast<int32_t>(i + 1));
    // An empty list stands for a test asked in full, where place and number agree. Of five
    // questions with the second and fifth asked, the list is 2, 5.
    if (numbers.size() == test.Questions.size())
        numbers.clear();
    return numbers;
}

namespace {

// The number a report gives the `asked`-th question the run asked: the test's number when the run asked
// only some of the test's questions, else its place, which is then the same.
int32_t reportedNumber(size_t asked, const std::vector<int32_t>& questionNumbers, size_t askedCount)
{
    // The lengths decide: with numbers 2, 5 and two asked, index 1 gives 5; with an empty list it
    // gives 2.
    return questionNumbers.size() == askedCount ? questionNumbers[asked] : static_cast<int32_t>(asked + 1);
}

bool testNumbersGiven(const std::vector<int32_t>& questionNumbers, size_t askedCount)
{
    // The second condition matters when nothing was asked: both sizes are then 0 and would count
    // as equal.
    return questionNumbers.size() == askedCount && !questionNumbers.empty();
}

bool listed(const std::vector<int32_t>& numbers, int32_t number)
{
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

QString numbersListText(const QStringList& numbers, bool testNumbers)
{
    const QString joined = numbers.join(QStringLiteral(", "));
    return testNumbers ? joined + QCoreApplication::translate("ReportText", " (номера вопросов в тесте)")
                       : joined;
}

} // namespace

QString QuestionNumbersText(const std::vector<uint8_t>& attemptStates,
                            const std::vector<int32_t>& questionNumbers, const std::vector<int32_t>& notShown)
{
    QStringList numbers;
    size_t shown = 0;
    for (size_t i = 0; i < attemptStates.size(); ++i) {
        const int32_t number = reportedNumber(i, questionNumbers, attemptStates.size());
        // A question never shown is neither right nor wrong here; NotShownNumbersText lists it
        // instead. `notShown` must use the same numbering as reportedNumber gives. With three
        // asked, the second not right at once and the third not shown, the result is "2".
        if (listed(notShown, number))
            continue;
        ++shown;
        if (attemptStates[i] != asRightAtFirstAttempt)
            numbers << QString::number(number);
    }
    if (!numbers.isEmpty())
        return numbersListText(numbers, testNumbersGiven(questionNumbers, attemptStates.size()));
    // Reached only when no shown question was missed. This comparison comes first, so a run with
    // no questions at all also gets this text.
    if (shown == attemptStates.size())
        return QCoreApplication::translate("ReportText", "на все - с первого раза");
    return shown == 0 ? QCoreApplication::translate("ReportText", "ни один вопрос не был показан")
                      : QCoreApplication::translate("ReportText", "на все показанные - с первого раза");
}

QString NotShownNumbersText(size_t asked, const std::vector<int32_t>& questionNumbers,
                            const std::vector<int32_t>& notShown)
{
    QStringList numbers;
    for (size_t i = 0; i < asked; ++i)
        if (const int32_t number = reportedNumber(i, questionNumbers, asked); listed(notShown, number))
            numbers << QString::number(number);
    if (numbers.isEmpty())
        return {};
    return numbersListText(numbers, testNumbersGiven(questionNumbers, asked));
}

TReportValues ReportValuesOf(const TRun& run, const TRegionalSettings& regionalSettings)
{
    TReportValues values;
    values.TestName = run.TestName;
    values.LearnerName = run.LearnerName;
    values.GroupNumber = run.GroupNumber;
    values.Points = run.ScoreText;
    values.TimeText = run.TimeSpentText;
    values.End = run.End;
    values.NotShown = run.NotShown;
    // Numbers are added for each question or for none, which is what reportedNumber tells the two
    // cases apart by.
    const bool drawn = QuestionsWereDrawn(run);
    for (size_t i = 0; i < run.Questions.size(); ++i) {
        const int32_t number = TestNumberOfAsked(run, i);
        const bool notRightAtOnce = std::find(run.NotRightAtOnce.begin(), run.NotRightAtOnce.end(), number) !=
                                    run.NotRightAtOnce.end();
        // The record says only whether a question was right at once, and QuestionNumbersText
        // compares only with asRightAtFirstAttempt, so one other state serves for all the rest.
        values.AttemptStates.push_back(notRightAtOnce ? asNotWrongYet : asRightAtFirstAttempt);
        if (drawn)
            values.QuestionNumbers.push_back(number);
        // The answers may be fewer than the questions, and a first answer may have no text;
        // neither gives an entry. The answer's text is put in last, so a "%1" within it stays as
        // it is.
        if (notRightAtOnce && i < run.Answers.size() && !run.Answers[i].FirstText.isEmpty())
            values.WrongAnswers << QString::fromUtf8("№%1: «%2»").arg(number).arg(run.Answers[i].FirstText);
    }
    values.QualitativeShown = run.QualitativeShown;
    values.QualitativeQuestion = run.QualitativeQuestion;
    values.Answer = run.Answer;
    values.DateText = regionalSettings.FormatShortDate(run.Ended.date());
    values.FocusLosses = run.FocusLosses;
    values.FocusLostSeconds = run.FocusLostSeconds;
    return values;
}

QString FillReport(const QStringList& templateLines, const TReportValues& values)
{
    QString page;
    for (const QString& line : templateLines)
        page += line + QStringLiteral("\r\n");

    const QString blank = QStringLiteral(" ");
    TFilling filling(page);
    // No blank here, since the name stands directly inside the template's quotation marks.
    filling.insertBehind(QCoreApplication::translate("ReportText", "Тест «"), paragraphText(values.TestName));
    filling.insertBehind(QCoreApplication::translate("ReportText", "инициалы:"),
                         blank + paragraphText(values.LearnerName));
    filling.insertBehind(QCoreApplication::translate("ReportText", "группы:"),
                         blank + paragraphText(values.GroupNumber));
    filling.insertBehind(QCoreApplication::translate("ReportText", "баллов:"),
                         blank + paragraphText(values.Points));
    // Has to come between the points and the time: the paragraph goes after the value inserted
    // last, and the search never turns back.
    if (values.End == TRunEnd::TimeUp)
        filling.insertParagraphAfter(QStringLiteral("<p class=MsoNormal style='text-indent:35.4pt'>") +
                                     QCoreApplication::translate("ReportText", "Время тестирования истекло") +
                                     QStringLiteral("</p>"));
    else if (values.End == TRunEnd::BrokenOff)
        filling.insertParagraphAfter(QStringLiteral("<p class=MsoNormal style='text-indent:35.4pt'>") +
                                     QCoreApplication::translate("ReportText", "Тестирование прервано") +
                                     QStringLiteral("</p>"));
    filling.insertBehind(QCoreApplication::translate("ReportText", "время:"),
                         blank + paragraphText(values.TimeText));
    if (const QString left = FocusLossText(values.FocusLosses, values.FocusLostSeconds); !left.isEmpty())
        filling.insertParagraphAfter(
            QStringLiteral("<p class=MsoNormal style='text-indent:35.4pt'>") +
            QCoreApplication::translate("ReportText", "Переключался на другие окна: ") + left +
            QStringLiteral("</p>"));
    filling.insertBehind(QCoreApplication::translate("ReportText", "раза:"),
                         blank + paragraphText(QuestionNumbersText(values.AttemptStates,
                                                                   values.QuestionNumbers, values.NotShown)));
    if (const QString notShown =
            NotShownNumbersText(values.AttemptStates.size(), values.QuestionNumbers, values.NotShown);
        !notShown.isEmpty())
        filling.insertParagraphAfter(
            QStringLiteral("<p class=MsoNormal style='text-indent:35.4pt'>") +
            QCoreApplication::translate("ReportText", "Вопросы, не показанные слушателю: ") +
            paragraphText(notShown) + QStringLiteral("</p>"));
    if (!values.WrongAnswers.isEmpty())
        filling.insertParagraphAfter(
            QString::fromUtf8("<p class=MsoNormal style='text-indent:35.4pt'>Неверные ответы: ") +
            paragraphText(values.WrongAnswers.join("; ")) + QStringLiteral("</p>"));
    // Both branches pass the same two labels, so the search for the date starts behind "Ответ:"
    // either way.
    if (values.QualitativeShown) {
        filling.insertBehind(QCoreApplication::translate("ReportText", "вопрос:"),
                             blank + paragraphText(values.QualitativeQuestion));
        filling.insertBehind(QCoreApplication::translate("ReportText", "Ответ:"),
                             blank + paragraphText(values.Answer));
    } else {
        // The whole label is named here, not just its ending as above, because all of it has to
        // vanish.
        filling.replace(QCoreApplication::translate("ReportText", "Качественный вопрос:"), QString());
        filling.replace(QCoreApplication::translate("ReportText", "Ответ:"), QString());
    }
    // Comes last, when the search point is already behind the learner's answer, so a "Date" typed
    // there is left alone.
    filling.replace(QStringLiteral("Date"), blank + paragraphText(values.DateText));
    return filling.text();
}

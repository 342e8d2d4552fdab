// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/RecordAnswers.h"

#include <QJsonObject>

#include "model/KindAnswer.h"

namespace {

// A forged record may hold any numbers; an answer names at most as many variants as a question may have.
constexpr qsizetype MostVariantsInAnswer = 1000;

QJsonArray numbers(const std::vector<int32_t>& values)
{
    QJsonArray array;
    for (int32_t value : values)
        array.append(value);
    return array;
}

// Reads leniently: a missing field or one that is not an array gives no numbers, and an element
// that is not a whole number becomes -1, so that those after it keep their places. Elements past
// the limit are dropped.
std::vector<int32_t> numbersOf(const QJsonValue& value)
{
    std::vector<int32_t> read;
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < array.size() && i < MostVariantsInAnswer; ++i)
        read.push_back(array.at(i).toInt(-1));
    return read;
}

} // namespace

// Questions not asked are skipped without a gap, so an answer's place is its number among the
// asked questions, not its index in the test.
std::vector<TAskedAnswer> AskedAnswersOf(const TTest& test)
{
    std::vector<TAskedAnswer> answers;
    for (const TQuestion& question : test.Questions) {
        if (!question.Asked)
            continue;
        TAskedAnswer asked{question.Kind, question.LastAnswer, {}, {}};
        // An answer equal to a default TKindAnswer counts as not given: the text stays empty, and
        // AskedAnswersToJson then writes no "text" field.
        if (question.Kind != TQuestionKind::SingleAnswer && !(question.LastAnswer == TKindAnswer{}))
            asked.Text = KindAnswerText(question, question.LastAnswer);
        if (question.Kind != TQuestionKind::SingleAnswer && !(question.FirstAnswer == TKindAnswer{}))
            asked.FirstText = KindAnswerText(question, question.FirstAnswer);
        answers.push_back(asked);
    }
    return answers;
}

QJsonArray AskedAnswersToJson(const std::vector<TAskedAnswer>& answers)
{
    QJsonArray array;
    for (const TAskedAnswer& asked : answers) {
        QJsonObject object{{"kind", KindName(asked.Kind)}};
        // Only the field that belongs to the kind is written; AskedAnswersFromJson reads the
        // absent ones as empty.
        switch (asked.Kind) {
        case TQuestionKind::MultipleAnswers:
            object.insert("ticked", numbers(asked.Answer.Ticked));
            break;
        case TQuestionKind::TypedAnswer:
            object.insert("typed", asked.Answer.Typed);
            break;
        case TQuestionKind::Ordering:
            object.insert("order", numbers(asked.Answer.Order));
            break;
        case TQuestionKind::Matching:
            object.insert("pairs", numbers(asked.Answer.Pairs));
            break;
        // Nothing but the kind is written, yet the object must be there: the reader checks the
        // number of objects against the number of questions.
        case TQuestionKind::SingleAnswer:
            break;
        }
        if (!asked.Text.isEmpty())
            object.insert("text", asked.Text);
        if (!asked.FirstText.isEmpty())
            object.insert("first_text", asked.FirstText);
        array.append(object);
    }
    return array;
}

std::vector<TAskedAnswer> AskedAnswersFromJson(const QJsonArray& json, size_t questions)
{
    // Answers are matched to questions by place alone, so four answers to five questions cannot be
    // assigned and none is taken.
    if (static_cast<size_t>(json.size()) != questions)
        return {};
    std::vector<TAskedAnswer> answers;
    for (const QJsonValue value : json) {
        const QJsonObject object = value.toObject();
        const std::optional<TQuestionKind> kind = KindOfName(object.value("kind").toString());
        // An unknown kind also discards the answers already read: leaving out just this one would
        // shift those after it to the wrong questions.
        if (!kind)
            return {};
        TAskedAnswer asked;
        asked.Kind = *kind;
        // All the fields are read whatever the kind, so a new kind of answer needs its own line
        // here as well as a case in AskedAnswersToJson.
        asked.Answer.Ticked = numbersOf(object.value("ticked"));
        asked.Answer.Typed = object.value("typed").toString();
        asked.Answer.Order = numbersOf(object.value("order"));
        asked.Answer.Pairs = numbersOf(object.value("pairs"));
        asked.Text = object.value("text").toString();
        asked.FirstText = object.value("first_text").toString();
        answers.push_back(asked);
    }
    return answers;
}

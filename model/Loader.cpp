#include "model/Loader.h"

#include <QRegularExpression>
#include <QtGlobal>

namespace {

const QString TestBeginMarker = QStringLiteral("TestBegin");
const QString TestEndMarker = QStringLiteral("TestEnd");
const QString QuestionsBeginMarker = QStringLiteral("QuestionsBegin");
const QString QuestionsEndMarker = QStringLiteral("QuestionsEnd");
const QString QuestionMarker = QStringLiteral("!!");
const QString VariantMarker = QStringLiteral("**");
const QString TimeLimitMarker = QStringLiteral("TimeLimit");

// Word texts indexed by word number; element 0 is unused so that indexes match the document's numbering.
using WordTexts = std::vector<QString>;

WordTexts readWordTexts(TWordApplication& wordApp)
{
    const int32_t count = wordApp.WordsCount();
    WordTexts texts;
    texts.reserve(static_cast<size_t>(count) + 1);
    texts.emplace_back();
    for (int32_t word = 1; word <= count; ++word)
        texts.push_back(wordApp.WordsItem(word).Text);
    return texts;
}

struct BlockBounds
{
    int32_t BeginWord = 0;
    int32_t EndWord = 0;

    bool valid() const { return BeginWord != 0 && EndWord != 0 && BeginWord < EndWord; }
};

// A marker counts wherever a word holds it, letters compared exactly; a later occurrence replaces an
// earlier one, so a teacher who pasted an old block above the real one still gets the real one.
BlockBounds findBlock(const WordTexts& texts, const QString& beginMarker, const QString& endMarker)
{
    BlockBounds bounds;
    for (int32_t word = 1; word < static_cast<int32_t>(texts.size()); ++word) {
        if (texts[word].contains(beginMarker))
            bounds.BeginWord = word;
        if (texts[word].contains(endMarker))
            bounds.EndWord = word;
    }
    return bounds;
}

// Scans the test block and closes the ranges; questions with fewer than two variants are dropped before
// the ranges are closed, so the last variant before a dropped question runs over its words.
TTest readTest(const WordTexts& texts, BlockBounds bounds, TLoadRemarks& remarks)
{
    TTest test;
    test.BeginWord = bounds.BeginWord;
    test.EndWord = bounds.EndWord;
    if (!bounds.valid())
        return test;

    std::vector<TQuestion> scanned;
    for (int32_t word = bounds.BeginWord; word < bounds.EndWord; ++word) {
        if (texts[word].contains(QuestionMarker)) {
            TQuestion question;
            question.FirstWord = word;
            scanned.push_back(question);
        }
        if (texts[word].contains(VariantMarker)) {
            if (scanned.empty())
                remarks.StrayVariants.push_back(word);
            else
                scanned.back().Answers.push_back(TAnswer{word, 0});
        }
    }

    for (TQuestion& question : scanned) {
        if (question.Answers.size() >= 2) {
            test.Questions.push_back(std::move(question));
        } else {
            remarks.DroppedQuestions.push_back(TLoadRemarks::DroppedQuestion{
                question.FirstWord, static_cast<int32_t>(question.Answers.size()),
                static_cast<int32_t>(test.Questions.size()) - 1});
        }
    }

    for (size_t m = 0; m < test.Questions.size(); ++m) {
        TQuestion& question = test.Questions[m];
        std::vector<TAnswer>& answers = question.Answers;
        question.LastWord = answers.front().FirstWord - 1;
        for (size_t v = 0; v + 1 < answers.size(); ++v)
            answers[v].LastWord = answers[v + 1].FirstWord - 1;
        answers.back().LastWord =
            m + 1 < test.Questions.size() ? test.Questions[m + 1].FirstWord - 1 : bounds.EndWord - 1;
    }
    return test;
}

TAdditionalQuestions readAdditionalQuestions(const WordTexts& texts, BlockBounds bounds,
                                             TLoadRemarks& remarks)
{
    TAdditionalQuestions block;
    block.BeginWord = bounds.BeginWord;
    block.EndWord = bounds.EndWord;
    if (!bounds.valid())
        return block;

    std::vector<TAdditionalQuestion> scanned;
    for (int32_t word = bounds.BeginWord; word < bounds.EndWord; ++word) {
        if (texts[word].contains(QuestionMarker)) {
            TAdditionalQuestion item;
            item.QuestionFirst = word;
            scanned.push_back(item);
        }
        if (texts[word].contains(VariantMarker)) {
            if (scanned.empty())
                remarks.StrayModelAnswers.push_back(word);
            else if (scanned.back().AnswerFirst == 0)
                scanned.back().AnswerFirst = word;
        }
    }

    // A question without a model answer cannot be shown with one at the end of a run.
    for (const TAdditionalQuestion& item : scanned) {
        if (item.AnswerFirst == 0)
            remarks.QualitativeWithoutAnswer.push_back(item.QuestionFirst);
        else
            block.Items.push_back(item);
    }

    for (size_t e = 0; e < block.Items.size(); ++e) {
        TAdditionalQuestion& item = block.Items[e];
        item.QuestionLast = item.AnswerFirst - 1;
        item.AnswerLast =
            e + 1 < block.Items.size() ? block.Items[e + 1].QuestionFirst - 1 : bounds.EndWord - 1;
    }
    block.Present = !block.Items.empty();
    return block;
}

// The minutes written after the TimeLimit marker, up to the end of its paragraph, or 0 when they cannot
// be read. A fraction ("1,5") or a number run into letters is not a whole number of minutes; text after
// the number ("20 минут.") is the teacher's own.
int32_t readMinutesAfterMarker(const WordTexts& texts, int32_t markerWord, int32_t lastWord)
{
    QString rest = texts[markerWord].mid(texts[markerWord].indexOf(TimeLimitMarker) + TimeLimitMarker.size());
    for (int32_t word = markerWord + 1; word <= lastWord && !rest.contains(u'\r'); ++word)
        rest += texts[word];
    rest = rest.section(u'\r', 0, 0);

    static const QRegularExpression minutes(QStringLiteral("^\\s*([0-9]+)(?!\\w|[.,:]\\d)"));
    const QRegularExpressionMatch match = minutes.match(rest);
    bool ok = false;
    const int32_t value = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
    return ok && value > 0 ? value : 0;
}

// The limit is read from the words before the test block only; a later readable TimeLimit replaces an
// earlier one, as later markers do.
int32_t readTimeLimit(const WordTexts& texts, int32_t beginWord, TLoadRemarks& remarks)
{
    int32_t limit = 0;
    for (int32_t word = 1; word < static_cast<int32_t>(texts.size()); ++word) {
        if (!texts[word].contains(TimeLimitMarker))
            continue;
        if (word >= beginWord) {
            remarks.MisplacedTimeLimits.push_back(word);
            continue;
        }
        const int32_t minutes = readMinutesAfterMarker(texts, word, beginWord - 1);
        if (minutes > 0)
            limit = minutes;
        else
            remarks.UnreadableTimeLimits.push_back(word);
    }
    return limit;
}

void closeAfterFailure(TWordApplication& wordApp)
{
    try {
        if (wordApp.DocumentsCount() > 0)
            wordApp.ActiveDocumentClose(false);
    } catch (const DocumentServerError& error) {
        qWarning("Could not close the test document after a failure: %s", qUtf8Printable(error.message()));
    }
}

} // namespace

TLoadOutcome LoadTestDocument(TWordApplication& wordApp, const QString& fileName, const QString& password,
                              TTest& test, TAdditionalQuestions& additionalQuestions)
{
    TLoadOutcome outcome;
    try {
        wordApp.DocumentsOpenOld(fileName, password);
    } catch (const DocumentServerError& error) {
        outcome.Status = TLoadStatus::OpenFailed;
        outcome.ServerMessage = error.message();
        return outcome;
    }

    try {
        const WordTexts testTexts = readWordTexts(wordApp);
        TTest loaded =
            readTest(testTexts, findBlock(testTexts, TestBeginMarker, TestEndMarker), outcome.Remarks);
        if (loaded.Questions.empty()) {
            wordApp.ActiveDocumentClose(false);
            test = std::move(loaded);
            outcome.Status = TLoadStatus::NoQuestions;
            return outcome;
        }

        loaded.TimeLimitMinutes = readTimeLimit(testTexts, loaded.BeginWord, outcome.Remarks);

        const WordTexts blockTexts = readWordTexts(wordApp);
        TAdditionalQuestions additional = readAdditionalQuestions(
            blockTexts, findBlock(blockTexts, QuestionsBeginMarker, QuestionsEndMarker), outcome.Remarks);
        wordApp.ActiveDocumentClose(false);

        test = std::move(loaded);
        additionalQuestions = std::move(additional);
        outcome.Status = TLoadStatus::Loaded;
    } catch (const DocumentServerError& error) {
        closeAfterFailure(wordApp);
        outcome = TLoadOutcome{};
        outcome.Status = TLoadStatus::ServerFailed;
        outcome.ServerMessage = error.message();
    }
    return outcome;
}

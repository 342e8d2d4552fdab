// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Loader.h"

#include <algorithm>

#include <QRegularExpression>
#include <QtGlobal>

#include "docserver/WordItems.h"
#include "model/MarkerLookAlike.h"
#include "model/QuestionKind.h"
#include "model/RangeContent.h"

namespace {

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

// The plain text of `lead` and words `first` up to (not including) `end`, without paragraph marks and
// objects, blanks run together, `limit` characters at most.
QString plainText(const WordTexts& texts, int32_t first, int32_t end, qsizetype limit,
                  const QString& lead = {})
{
    QString text = lead;
    for (int32_t word = first; word < end && text.trimmed().size() <= limit; ++word)
        text += texts[word];
    text.remove(QChar(wordchars::ObjectMark));
    text.replace(QChar(wordchars::ParagraphMark), u' ');
    text.replace(QChar(wordchars::LineBreak), u' ');
    return text.simplified().left(limit);
}

// The start of a text to show the teacher: 60 characters, and "…" when there is more.
constexpr qsizetype ShownCharacters = 60;

QString shownStart(const WordTexts& texts, int32_t first, int32_t end, const QString& lead = {})
{
    QString shown = plainText(texts, first, end, ShownCharacters + 1, lead);
    if (shown.size() > ShownCharacters)
        shown = shown.left(ShownCharacters) + QString::fromUtf8("…");
    return shown;
}

// The paragraphs of a document as its word texts show them: a paragraph ends with the word that holds its
// paragraph mark.
class Paragraphs
{
public:
    explicit Paragraphs(const WordTexts& texts) : texts_(texts)
    {
        for (int32_t word = 1; word < static_cast<int32_t>(texts.size()); ++word)
            if (word == 1 || texts[word - 1].contains(QChar(wordchars::ParagraphMark)))
                firstWords_.push_back(word);
    }

    int32_t count() const { return static_cast<int32_t>(firstWords_.size()); }
    int32_t firstWord(int32_t number) const { return firstWords_[static_cast<size_t>(number - 1)]; }
    int32_t numberOf(int32_t word) const
    {
        return static_cast<int32_t>(std::upper_bound(firstWords_.begin(), firstWords_.end(), word) -
                                    firstWords_.begin());
    }

    // The paragraph's text without its mark and objects, blanks run together, `limit` characters at most.
    QString text(int32_t number, qsizetype limit) const
    {
        return plainText(texts_, firstWord(number), endOf(number), limit);
    }

    TParagraphRef ref(int32_t number) const
    {
        return TParagraphRef{number, shownStart(texts_, firstWord(number), endOf(number))};
    }

private:
    int32_t endOf(int32_t number) const
    {
        return number < count() ? firstWord(number + 1) : static_cast<int32_t>(texts_.size());
    }

    const WordTexts& texts_;
    std::vector<int32_t> firstWords_;
};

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

// Paragraphs that look like a marker the block lacks, or like either marker when they stand the wrong way
// round.
void remarkMarkerLookAlikes(const Paragraphs& paragraphs, BlockBounds bounds, const QString& beginMarker,
                            const QString& endMarker, TLoadRemarks& remarks)
{
    const bool reversed = bounds.BeginWord != 0 && bounds.EndWord != 0;
    std::vector<QString> markers;
    if (bounds.BeginWord == 0 || reversed)
        markers.push_back(beginMarker);
    if (bounds.EndWord == 0 || reversed)
        markers.push_back(endMarker);
    for (int32_t number = 1; number <= paragraphs.count(); ++number) {
        const QString start = paragraphs.text(number, 4 * std::max(beginMarker.size(), endMarker.size()));
        for (const QString& marker : markers)
            if (LooksLikeMarker(start, marker))
                remarks.MarkerLookAlikes.push_back({marker, paragraphs.ref(number)});
    }
}

// Paragraphs of the test block that begin with one "!" or "*" where a marker takes two.
void remarkLoneMarks(const Paragraphs& paragraphs, BlockBounds bounds, TLoadRemarks& remarks)
{
    for (int32_t number = paragraphs.numberOf(bounds.BeginWord) + 1;
         number <= paragraphs.count() && paragraphs.firstWord(number) < bounds.EndWord; ++number) {
        const QString start = paragraphs.text(number, 2);
        if (start.isEmpty() || (start[0] != u'!' && start[0] != u'*') ||
            (start.size() > 1 && start[1] == start[0]))
            continue;
        remarks.LoneMarks.push_back({start[0], paragraphs.firstWord(number), paragraphs.ref(number)});
    }
}

// Paragraphs of the test block that look like a pool's marker misspelt.
void remarkPoolMarkerLookAlikes(const Paragraphs& paragraphs, BlockBounds bounds, TLoadRemarks& remarks)
{
    for (int32_t number = paragraphs.numberOf(bounds.BeginWord) + 1;
         number <= paragraphs.count() && paragraphs.firstWord(number) < bounds.EndWord; ++number)
        if (LooksLikeMarker(paragraphs.text(number, 2 * PoolMarker.size()), PoolMarker))
            remarks.PoolMarkerLookAlikes.push_back({paragraphs.firstWord(number), paragraphs.ref(number)});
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
            question.ContentInMarkerWord = ContentInMarkerWord(texts[word]);
            scanned.push_back(question);
        }
        if (texts[word].contains(VariantMarker)) {
            if (scanned.empty())
                remarks.StrayVariants.push_back(word);
            else
                scanned.back().Answers.push_back(TAnswer{word, 0, ContentInMarkerWord(texts[word])});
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

// The whole number written after `marker` in its word, up to the end of its paragraph, or 0 when it cannot
// be read. A fraction ("1,5") or a number run into letters is not a whole number; text after the number
// ("20 минут.") is the teacher's own.
int32_t readNumberAfterMarker(const WordTexts& texts, const QString& marker, int32_t markerWord,
                              int32_t lastWord)
{
    QString rest = texts[markerWord].mid(texts[markerWord].indexOf(marker) + marker.size());
    for (int32_t word = markerWord + 1; word <= lastWord && !rest.contains(u'\r'); ++word)
        rest += texts[word];
    rest = rest.section(u'\r', 0, 0);

    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]+)(?!\\w|[.,:]\\d)"));
    const QRegularExpressionMatch match = number.match(rest);
    bool ok = false;
    const int32_t value = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
    return ok && value > 0 ? value : 0;
}

// Each readable RandomQuestions paragraph of the test block opens a pool; each, readable or not, ends the
// last variant of the question before it, which would otherwise run on over it.
void readPools(const WordTexts& texts, const Paragraphs& paragraphs, TTest& test, TLoadRemarks& remarks)
{
    for (int32_t word = 1; word < static_cast<int32_t>(texts.size()); ++word) {
        if (!texts[word].contains(PoolMarker))
            continue;
        if (word <= test.BeginWord || word >= test.EndWord) {
            remarks.MisplacedPoolMarkers.push_back(word);
            continue;
        }
        const int32_t paragraphStart = paragraphs.firstWord(paragraphs.numberOf(word));
        const auto before = static_cast<int32_t>(
            std::count_if(test.Questions.begin(), test.Questions.end(),
                          [word](const TQuestion& question) { return question.FirstWord < word; }));
        if (before > 0) {
            TAnswer& lastVariant = test.Questions[static_cast<size_t>(before - 1)].Answers.back();
            if (paragraphStart <= lastVariant.FirstWord) {
                remarks.MisplacedPoolMarkers.push_back(word);
                continue;
            }
            lastVariant.LastWord = std::min(lastVariant.LastWord, paragraphStart - 1);
        }
        const int32_t drawCount = readNumberAfterMarker(texts, PoolMarker, word, test.EndWord - 1);
        if (drawCount == 0) {
            remarks.UnreadablePoolMarkers.push_back(word);
            continue;
        }
        test.Pools.push_back(TQuestionPool{word, before, 0, drawCount});
    }
    for (size_t p = 0; p < test.Pools.size(); ++p) {
        const int32_t end = p + 1 < test.Pools.size() ? test.Pools[p + 1].FirstQuestion
                                                      : static_cast<int32_t>(test.Questions.size());
        test.Pools[p].QuestionCount = end - test.Pools[p].FirstQuestion;
    }
}

// A range's plain text from its content's start to its last word, paragraphs separated by "\n", objects
// left out, blanks at the ends removed.
QString rangeText(const WordTexts& texts, int32_t markerWord, int32_t contentInMarkerWord, int32_t lastWord)
{
    QString text = texts[markerWord].right(contentInMarkerWord);
    for (int32_t word = markerWord + 1; word <= lastWord; ++word)
        text += texts[word];
    text.remove(QChar(wordchars::ObjectMark));
    text.replace(QChar(wordchars::ParagraphMark), u'\n');
    text.replace(QChar(wordchars::LineBreak), u' ');
    return text.trimmed();
}

// Each paragraph of the test block that begins with a kind marker gives the question after it its kind,
// and ends the last variant of the question before it, as a pool's paragraph does, so the learner never
// sees it. A later marker before the same question replaces an earlier one; a marker the question cannot
// use leaves it a question of one right variant, as it would be without the marker.
void readKinds(const WordTexts& texts, const Paragraphs& paragraphs, TTest& test, TLoadRemarks& remarks)
{
    struct Found
    {
        int32_t Word = 0;
        TKindMarker Marker;
    };
    std::vector<Found> found(test.Questions.size());
    for (int32_t number = 1; number <= paragraphs.count(); ++number) {
        const std::optional<TKindMarker> marker = ReadKindMarker(paragraphs.text(number, 80));
        if (!marker)
            continue;
        const int32_t word = paragraphs.firstWord(number);
        const auto next = static_cast<size_t>(
            std::find_if(test.Questions.begin(), test.Questions.end(),
                         [word](const TQuestion& question) { return question.FirstWord >= word; }) -
            test.Questions.begin());
        if (word <= test.BeginWord || word >= test.EndWord) {
            remarks.MisplacedKindMarkers.push_back(word);
            continue;
        }
        if (next > 0) {
            TAnswer& lastVariant = test.Questions[next - 1].Answers.back();
            if (word <= lastVariant.FirstWord) {
                remarks.MisplacedKindMarkers.push_back(word);
                continue;
            }
            // After the last question too: a marker is never shown as a variant's text.
            lastVariant.LastWord = std::min(lastVariant.LastWord, word - 1);
        }
        if (next == test.Questions.size()) {
            remarks.MisplacedKindMarkers.push_back(word);
            continue;
        }
        if (marker->RightCount == 0) {
            remarks.UnreadableKindMarkers.push_back(word);
            continue;
        }
        if (found[next].Word != 0)
            remarks.SupersededKindMarkers.push_back(found[next].Word);
        found[next] = Found{word, *marker};
    }

    for (size_t q = 0; q < test.Questions.size(); ++q) {
        TQuestion& question = test.Questions[q];
        QStringList variants;
        for (TAnswer& answer : question.Answers) {
            answer.Text = rangeText(texts, answer.FirstWord, answer.ContentInMarkerWord, answer.LastWord);
            variants << answer.Text;
        }
        if (found[q].Word == 0)
            continue;
        const TKindCheck check = CheckKind(found[q].Marker, variants);
        if (check.Reason != TKindUnusable::None) {
            remarks.UnusableKindMarkers.push_back(
                {found[q].Word, static_cast<int32_t>(q), found[q].Marker, check});
            continue;
        }
        question.Kind = found[q].Marker.Kind;
        question.RightCount = found[q].Marker.RightCount;
    }
}

// The start of each question's text, for the teacher's tables; a question whose marker word opens its first
// variant too has none.
void readBeginnings(const WordTexts& texts, TTest& test)
{
    for (TQuestion& question : test.Questions)
        if (question.LastWord >= question.FirstWord)
            question.Beginning = shownStart(texts, question.FirstWord + 1, question.LastWord + 1,
                                            texts[question.FirstWord].right(question.ContentInMarkerWord));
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
            item.QuestionContentInMarkerWord = ContentInMarkerWord(texts[word]);
            scanned.push_back(item);
        }
        if (texts[word].contains(VariantMarker)) {
            if (scanned.empty())
                remarks.StrayModelAnswers.push_back(word);
            else if (scanned.back().AnswerFirst == 0) {
                scanned.back().AnswerFirst = word;
                scanned.back().AnswerContentInMarkerWord = ContentInMarkerWord(texts[word]);
            }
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
        const int32_t minutes = readNumberAfterMarker(texts, TimeLimitMarker, word, beginWord - 1);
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
        qWarning("Could not close the test document after a failure: %s", error.what());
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
        outcome.Status = error.kind() == TDocumentServerFailure::WrongPassword ? TLoadStatus::WrongPassword
                                                                               : TLoadStatus::OpenFailed;
        outcome.ServerError = error.Error();
        return outcome;
    }

    try {
        const WordTexts testTexts = readWordTexts(wordApp);
        const Paragraphs paragraphs(testTexts);
        const BlockBounds testBounds = findBlock(testTexts, TestBeginMarker, TestEndMarker);
        TTest loaded = readTest(testTexts, testBounds, outcome.Remarks);
        if (testBounds.valid()) {
            readPools(testTexts, paragraphs, loaded, outcome.Remarks);
            readKinds(testTexts, paragraphs, loaded, outcome.Remarks);
            readBeginnings(testTexts, loaded);
            remarkLoneMarks(paragraphs, testBounds, outcome.Remarks);
            remarkPoolMarkerLookAlikes(paragraphs, testBounds, outcome.Remarks);
        } else {
            if (testBounds.BeginWord != 0)
                outcome.Remarks.TestBeginParagraph =
                    paragraphs.ref(paragraphs.numberOf(testBounds.BeginWord));
            if (testBounds.EndWord != 0)
                outcome.Remarks.TestEndParagraph = paragraphs.ref(paragraphs.numberOf(testBounds.EndWord));
            remarkMarkerLookAlikes(paragraphs, testBounds, TestBeginMarker, TestEndMarker, outcome.Remarks);
        }
        if (loaded.Questions.empty()) {
            wordApp.ActiveDocumentClose(false);
            test = std::move(loaded);
            outcome.Status = TLoadStatus::NoQuestions;
            return outcome;
        }

        loaded.TimeLimitMinutes = readTimeLimit(testTexts, loaded.BeginWord, outcome.Remarks);

        const WordTexts blockTexts = readWordTexts(wordApp);
        const BlockBounds qualitativeBounds = findBlock(blockTexts, QuestionsBeginMarker, QuestionsEndMarker);
        if (!qualitativeBounds.valid())
            remarkMarkerLookAlikes(Paragraphs(blockTexts), qualitativeBounds, QuestionsBeginMarker,
                                   QuestionsEndMarker, outcome.Remarks);
        TAdditionalQuestions additional =
            readAdditionalQuestions(blockTexts, qualitativeBounds, outcome.Remarks);
        wordApp.ActiveDocumentClose(false);

        test = std::move(loaded);
        additionalQuestions = std::move(additional);
        outcome.Status = TLoadStatus::Loaded;
    } catch (const DocumentServerError& error) {
        closeAfterFailure(wordApp);
        outcome = TLoadOutcome{};
        outcome.Status = TLoadStatus::ServerFailed;
        outcome.ServerError = error.Error();
    }
    return outcome;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/RunRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "report/LearnerText.h"

namespace {

// Turns a run's record into JSON and back, and works out from a TTest the values a record holds.
// Writing fills one JSON object, and fields added to the format later are inserted where the
// record has something to say in them. Reading goes from bytes to object to TRunRecord, and the
// helpers throw Unreadable at the first bad field, which ends in an empty result with a reason.
// The outcomes in Questions have to be read first: numbers, beginnings, answers and paper choices
// are all matched to them by position or count.
const QString Format = QStringLiteral("testirovanie-run");
// The reader takes this number and no other, so raising it makes every record already on disk
// unreadable. Fields that came later are read as optional instead.
constexpr int Version = 1;
constexpr qsizetype MostPathCharacters = 4096;
constexpr qsizetype MostShortFigureCharacters = 32;
// A question's first words as the loader keeps them are some 60 characters.
constexpr qsizetype MostBeginningCharacters = 200;
// Longer than any run: a hundred years.
constexpr double MostSeconds = 100.0 * 366 * 24 * 3600;

struct Named
{
    TQuestionOutcome outcome;
    const char* name;
};
// The writer and the reader both walk this table. An outcome without a row would be left out of
// the written array, and the count of questions would no longer match; a changed name makes
// earlier records fail as an unknown outcome.
constexpr Named OutcomeNames[] = {
    {TQuestionOutcome::RightAtOnce, "right_at_once"},
    {TQuestionOutcome::RightAfterRetry, "right_after_retry"},
    {TQuestionOutcome::RightAfterAnswerShown, "right_after_answer_shown"},
    {TQuestionOutcome::NotFinished, "not_finished"},
};

QString endName(TRunEnd end)
{
    switch (end) {
    case TRunEnd::Completed:
        return QStringLiteral("completed");
    case TRunEnd::BrokenOff:
        return QStringLiteral("broken_off");
    case TRunEnd::TimeUp:
        return QStringLiteral("time_up");
    }
    // Reached only by a value outside the enumeration, which is then written as a run broken off.
    return QStringLiteral("broken_off");
}

// Compares with what endName writes, so the two directions cannot drift apart. A new ending has to
// join the list in the loop as well, or records written with it are refused on reading.
std::optional<TRunEnd> endNamed(const QString& name)
{
    for (TRunEnd end : {TRunEnd::Completed, TRunEnd::BrokenOff, TRunEnd::TimeUp})
        if (endName(end) == name)
            return end;
    return std::nullopt;
}

QString dateTimeText(const QDateTime& moment)
{
    // Qt writes no offset for a local time in ISO format, so the moment is first tied to its own
    // offset: 10:00 in a zone three hours ahead of UTC ends in 10:00:00+03:00 and means the same
    // moment on a computer in another zone.
    return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate);
}

// Thrown by the reading helpers and caught in RunRecordFromJsonObject, so it never reaches a
// caller; its text becomes the caller's `why`.
struct Unreadable
{
    QString why;
};

// A missing key yields an undefined value, whose type matches none of those asked for, so absence
// and a wrong type fail in the same way.
QJsonValue field(const QJsonObject& object, const char* name, QJsonValue::Type type)
{
    QJsonValue value = object.value(QLatin1String(name));
    if (value.type() != type)
        throw Unreadable{QStringLiteral("field \"%1\" is missing or of the wrong type").arg(name)};
    return value;
}

QString text(const QJsonObject& object, const char* name)
{
    return field(object, name, QJsonValue::String).toString();
}

QDateTime moment(const QJsonObject& object, const char* name)
{
    QDateTime parsed = QDateTime::fromString(text(object, name), Qt::ISODate);
    if (!parsed.isValid())
        throw Unreadable{QStringLiteral("field \"%1\" is not an ISO 8601 date and time").arg(name)};
    return parsed;
}

// The test's numbers and first words of the questions asked, and the test's count of questions: in records
// written before they were kept, the questions asked were the whole test, in order.
void readAskedQuestions(const QJsonObject& object, TRunRecord& record)
{
    // Counts the outcomes already read, so the caller has to fill record.Questions before this.
    const auto asked = static_cast<int32_t>(record.Questions.size());
    if (object.contains("question_numbers")) {
        const QJsonArray numbers = field(object, "question_numbers", QJsonValue::Array).toArray();
        for (const auto& value : numbers) {
            // toInt gives 0 for a number that is not whole, so 2.5 fails the lower bound just as 0
            // does.
            if (!value.isDouble() || value.toInt() < 1 || value.toInt() > MostQuestionsInRecord)
                throw Unreadable{QStringLiteral("a question number is not a number from 1 to %1")
                                     .arg(MostQuestionsInRecord)};
            record.QuestionNumbers.push_back(value.toInt());
        }
        // Numbers and outcomes are paired by position: three outcomes with the numbers 4 and 9
        // leave one question without a number, and the record is refused.
        if (static_cast<int32_t>(record.QuestionNumbers.size()) != asked)
            throw Unreadable{QStringLiteral("the question numbers do not match the questions")};
    } else {
        for (int32_t number = 1; number <= asked; ++number)
            record.QuestionNumbers.push_back(number);
    }
    // Lenient, unlike the numbers: a missing field gives an empty array, and an index past its end
    // gives an empty text, so the list gets exactly one entry per question asked whatever the file
    // holds.
    const QJsonArray beginnings = object.value("question_beginnings").toArray();
    for (int32_t i = 0; i < asked; ++i)
        record.QuestionBeginnings.push_back(
            ShownShortText(beginnings.at(i).toString(), MostBeginningCharacters));
    // With 20 questions asked, a missing count reads as 20, a count of 12 is raised to 20, and
    // 50000 is lowered to 10000. The bounds stay in order because the caller read the outcomes
    // through boundedArray, which keeps `asked` within the same maximum.
    record.QuestionsInTest =
        std::clamp(object.value("questions_in_test").toInt(asked), asked, MostQuestionsInRecord);
}

// An array of at most `most` elements: a forged record may hold millions.
QJsonArray boundedArray(const QJsonObject& object, const char* name, qsizetype most)
{
    QJsonArray array = field(object, name, QJsonValue::Array).toArray();
    if (array.size() > most)
        throw Unreadable{QStringLiteral("field \"%1\" holds more than %2 elements").arg(name).arg(most)};
    return array;
}

double seconds(const QJsonObject& object, const char* name)
{
    const double value = field(object, name, QJsonValue::Double).toDouble();
    // The bound also keeps the callers' cast to int64_t defined: the maximum is 3,162,240,000
    // seconds, which a 32-bit integer would not hold.
    if (!std::isfinite(value) || std::fabs(value) > MostSeconds)
        throw Unreadable{QStringLiteral("field \"%1\" is not a number of seconds").arg(name)};
    return value;
}

// The questions never shown, each one of those the run asked; none in records written before they were
// kept.
void readNotShown(const QJsonObject& object, TRunRecord& record)
{
    if (!object.contains("not_shown"))
        return;
    const QJsonArray notShown = field(object, "not_shown", QJsonValue::Array).toArray();
    for (const auto& value : notShown) {
        // Anything but a number becomes 0, which is never among the question numbers, as those
        // start at 1; the search below then refuses it. QuestionNumbers must therefore be filled
        // before this runs.
        const int32_t number = value.isDouble() ? value.toInt() : 0;
        if (std::find(record.QuestionNumbers.begin(), record.QuestionNumbers.end(), number) ==
            record.QuestionNumbers.end())
            throw Unreadable{QStringLiteral("a question not shown is not one of the questions asked")};
        record.NotShown.push_back(number);
    }
}

// The paper's variant, seed and choices; none in a computer run's record.
void readPaper(const QJsonObject& object, TRunRecord& record)
{
    // Without the field PaperVariant stays 0, which is how IsPaperRecord tells a computer run.
    if (!object.contains("paper"))
        return;
    const QJsonObject paper = field(object, "paper", QJsonValue::Object).toObject();
    // A missing variant reads as 0 and is refused below: a paper without its variant would pass
    // for a computer run.
    const int variant = paper.value("variant").toInt(0);
    if (variant < 1 || variant > MostQuestionsInRecord)
        throw Unreadable{
            QStringLiteral("the paper's variant is not a number from 1 to %1").arg(MostQuestionsInRecord)};
    record.PaperVariant = variant;
    record.PaperSeed = static_cast<uint32_t>(paper.value("seed").toInteger(0));
    for (const QJsonValue value : boundedArray(paper, "chosen", MostQuestionsInRecord)) {
        // Zero is allowed here, unlike in the question numbers, because it stands for a question
        // left unanswered.
        if (!value.isDouble() || value.toInt() < 0 || value.toInt() > MostQuestionsInRecord)
            throw Unreadable{QStringLiteral("a paper's choice is not a variant's number")};
        record.PaperChosen.push_back(value.toInt());
    }
    if (record.PaperChosen.size() != record.Questions.size())
        throw Unreadable{QStringLiteral("the paper's choices do not match the questions")};
}

} // namespace

// Hashes word numbers, not texts. Two sorts remove the run's order: the wrong variants within each
// question, then the questions among themselves. Any change to the bytes built here changes the
// digest of every test, which would then no longer match the one kept in earlier records.
QString TestContentDigest(const TTest& test, const TAdditionalQuestions& additionalQuestions)
{
    // Worked out on the window's thread as a run starts: one list of word numbers and no text per number,
    // so that a test of 10 000 questions takes no visible time. Each question's numbers stand in `words`
    // over its span: its own two, the right variant's, then the other variants' sorted, as the run may have
    // reordered them.
    std::vector<int32_t> words;
    // Positions in `words` rather than iterators, since the vector may reallocate while it grows.
    std::vector<std::pair<size_t, size_t>> spans;
    spans.reserve(test.Questions.size());
    // Kept outside the loop so that its memory is reused from question to question.
    std::vector<std::pair<int32_t, int32_t>> wrong;
    for (const TQuestion& question : test.Questions) {
        const size_t start = words.size();
        words.push_back(question.FirstWord);
        words.push_back(question.LastWord);
        wrong.clear();
        for (size_t i = 0; i < question.Answers.size(); ++i) {
            // The right variant stays first and out of the sort, so that exchanging it with a
            // wrong one changes the digest. A question 10-20 with the right variant 12-13 and the
            // wrong ones 18-19 and 15-16 gives 10 20 12 13 15 16 18 19.
            if (i == 0) {
                words.push_back(question.Answers[0].FirstWord);
                words.push_back(question.Answers[0].LastWord);
            } else {
                wrong.emplace_back(question.Answers[i].FirstWord, question.Answers[i].LastWord);
            }
        }
        std::sort(wrong.begin(), wrong.end());
        for (const auto& [first, last] : wrong) {
            words.push_back(first);
            words.push_back(last);
        }
        spans.emplace_back(start, words.size());
    }
    // The iterators it returns hold only while `words` no longer grows, so it is used after the
    // loop above has finished.
    const auto wordsOf = [&words](const std::pair<size_t, size_t>& span) {
        return std::pair(words.begin() + static_cast<std::ptrdiff_t>(span.first),
                         words.begin() + static_cast<std::ptrdiff_t>(span.second));
    };
    // Only the spans move, not the numbers. Questions with equal numbers may land in either order,
    // as they add the same bytes.
    std::sort(spans.begin(), spans.end(), [&](const auto& a, const auto& b) {
        const auto [aBegin, aEnd] = wordsOf(a);
        const auto [bBegin, bEnd] = wordsOf(b);
        return std::lexicographical_compare(aBegin, aEnd, bBegin, bEnd);
    });
    QByteArray content = "questions";
    // An estimate of eight bytes a number, space included; longer numbers merely make the array
    // grow.
    content.reserve(static_cast<qsizetype>(words.size()) * 8 + 64);
    const auto add = [&content](int32_t number) {
        // The leading space keeps 1 23 apart from 12 3. The longest int32_t takes 11 characters,
        // so with the space it fits in 16 and to_chars cannot fail.
        char text[16] = {' '};
        const char* end = std::to_chars(text + 1, text + sizeof text, number).ptr;
        content.append(text, end - text);
    };
    add(test.BeginWord);
    add(test.EndWord);
    for (const std::pair<size_t, size_t>& span : spans) {
        // The line break marks where a question begins, so that a variant moved from one question
        // to the next gives other bytes.
        content += '\n';
        const auto [begin, end] = wordsOf(span);
        std::for_each(begin, end, add);
    }
    content += "\nqualitative";
    // The heading above is written either way; the numbers follow only where the test has such
    // questions. These are taken in their stored order, without sorting.
    if (additionalQuestions.Present) {
        add(additionalQuestions.BeginWord);
        add(additionalQuestions.EndWord);
        for (const TAdditionalQuestion& item : additionalQuestions.Items) {
            content += '\n';
            add(item.QuestionFirst);
            add(item.QuestionLast);
            add(item.AnswerFirst);
            add(item.AnswerLast);
        }
    }
    // The first 32 hexadecimal digits, 128 of the hash's 256 bits.
    return QString::fromLatin1(
        QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().left(32));
}

std::vector<TQuestionOutcome> QuestionOutcomesOf(const TTest& test)
{
    std::vector<TQuestionOutcome> outcomes;
    for (const TQuestion& question : test.Questions) {
        if (!question.Asked)
            continue;
        // Tested before the attempt state: a question still unanswered is not finished, even if
        // its answer was shown or a retry had begun.
        if (!question.Answered)
            outcomes.push_back(TQuestionOutcome::NotFinished);
        else if (question.AttemptState == asAnswerShown)
            outcomes.push_back(TQuestionOutcome::RightAfterAnswerShown);
        else if (question.AttemptState == asRetryingNow)
            outcomes.push_back(TQuestionOutcome::RightAfterRetry);
        else
            outcomes.push_back(TQuestionOutcome::RightAtOnce);
    }
    return outcomes;
}

// Goes by the attempt state alone, whether or not the question was answered. The numbers count all
// the test's questions: if the first was right at once, the second not asked and the third
// retried, the result is 3 alone.
std::vector<int32_t> NotRightAtOnceOf(const TTest& test)
{
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < test.Questions.size(); ++i)
        if (test.Questions[i].Asked && test.Questions[i].AttemptState != asRightAtFirstAttempt)
            numbers.push_back(static_cast<int32_t>(i + 1));
    return numbers;
}

// Picks from the asked questions only, so each number is also in AskedQuestionNumbersOf;
// readNotShown refuses a record where that does not hold.
std::vector<int32_t> NotShownOf(const TTest& test)
{
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < test.Questions.size(); ++i)
        if (test.Questions[i].Asked && !test.Questions[i].Shown)
            numbers.push_back(static_cast<int32_t>(i + 1));
    return numbers;
}

// Keeps the same questions in the same order as QuestionOutcomesOf and AskedQuestionBeginningsOf,
// so one index serves all three lists. Questions asked at indexes 0 and 3 give 1 and 4.
std::vector<int32_t> AskedQuestionNumbersOf(const TTest& test)
{
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < test.Questions.size(); ++i)
        if (test.Questions[i].Asked)
            numbers.push_back(static_cast<int32_t>(i + 1));
    return numbers;
}

std::vector<QString> AskedQuestionBeginningsOf(const TTest& test)
{
    std::vector<QString> beginnings;
    for (const TQuestion& question : test.Questions)
        if (question.Asked)
            beginnings.push_back(question.Beginning);
    return beginnings;
}

QJsonObject RunRecordToJsonObject(const TRunRecord& record)
{
    QJsonArray questions;
    for (TQuestionOutcome outcome : record.Questions)
        for (const Named& named : OutcomeNames)
            if (named.outcome == outcome)
                questions.append(QLatin1String(named.name));
    QJsonArray notRightAtOnce;
    for (int32_t number : record.NotRightAtOnce)
        notRightAtOnce.append(number);
    QJsonArray notShown;
    for (int32_t number : record.NotShown)
        notShown.append(number);
    QJsonArray questionNumbers;
    for (int32_t number : record.QuestionNumbers)
        questionNumbers.append(number);
    QJsonArray questionBeginnings;
    for (const QString& beginning : record.QuestionBeginnings)
        questionBeginnings.append(beginning);
    QJsonObject object{
        {"format", Format},
        {"version", Version},
        {"test", record.TestDigest.isEmpty()
                     ? QJsonObject{{"name", record.TestName}, {"file", record.TestFile}}
                     : QJsonObject{{"name", record.TestName},
                                   {"file", record.TestFile},
                                   {"digest", record.TestDigest}}},
        {"learner", QJsonObject{{"name", record.LearnerName}, {"group", record.GroupNumber}}},
        {"score", record.Score},
        {"score_text", record.ScoreText},
        {"time_spent", record.TimeSpentText},
        {"time_spent_seconds", static_cast<qint64>(record.TimeSpentSeconds)},
        {"started", dateTimeText(record.Started)},
        {"ended", dateTimeText(record.Ended)},
        {"host", record.Host},
        {"ending", endName(record.End)},
        {"questions", questions},
        {"not_right_at_once", notRightAtOnce},
        {"not_shown", notShown},
        {"qualitative",
         record.QualitativeShown
             ? QJsonValue(QJsonObject{{"question", record.QualitativeQuestion}, {"answer", record.Answer}})
             : QJsonValue()},
        {"report", record.ReportFile},
    };
    // Left out when empty, and read back as empty; the same goes for the report's size below,
    // where 0 means not known.
    if (!record.RunId.isEmpty())
        object.insert("run", record.RunId);
    if (record.ReportBytes > 0)
        object.insert("report_bytes", static_cast<qint64>(record.ReportBytes));
    object.insert("focus_losses", record.FocusLosses);
    object.insert("focus_lost_seconds", static_cast<qint64>(record.FocusLostSeconds));
    // A record made without them (by hand, in a tool) reads back as one of the whole test, in order.
    if (record.QuestionNumbers.size() == record.Questions.size())
        object.insert("question_numbers", questionNumbers);
    if (record.QuestionBeginnings.size() == record.Questions.size())
        object.insert("question_beginnings", questionBeginnings);
    if (record.QuestionsInTest > 0)
        object.insert("questions_in_test", record.QuestionsInTest);
    // A field of its own, which older programs pass over: they show the paper as a completed run.
    if (IsPaperRecord(record)) {
        QJsonArray chosen;
        for (int32_t position : record.PaperChosen)
            chosen.append(position);
        // The seed is widened to a signed 64-bit number, so that values above 2,147,483,647 are
        // stored as they are and not as negative ones.
        object.insert("paper", QJsonObject{{"variant", record.PaperVariant},
                                           {"seed", static_cast<qint64>(record.PaperSeed)},
                                           {"chosen", chosen}});
    }
    // Answers are matched to questions by position, so a list of another length is not written at
    // all.
    if (record.Answers.size() == record.Questions.size() && !record.Answers.empty())
        object.insert("answers", AskedAnswersToJson(record.Answers));
    return object;
}

QByteArray RunRecordToJson(const TRunRecord& record)
{
    return QJsonDocument(RunRecordToJsonObject(record)).toJson(QJsonDocument::Indented);
}

// Handles only what is wrong with the text as JSON; the fields are judged by
// RunRecordFromJsonObject, which then sets the reason itself. `why` may be null, and is left
// untouched on success.
std::optional<TRunRecord> RunRecordFromJson(const QByteArray& json, QString* why)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    QString reason;
    if (document.isNull())
        reason = QStringLiteral("not JSON: ") + error.errorString();
    else if (!document.isObject())
        reason = QStringLiteral("not a JSON object");
    else
        return RunRecordFromJsonObject(document.object(), why);
    if (why)
        *why = reason;
    return std::nullopt;
}

std::optional<TRunRecord> RunRecordFromJsonObject(const QJsonObject& object, QString* why)
{
    try {
        // Checked before the version, so that some other JSON file is reported as no record rather
        // than as a record of a wrong version.
        if (object.value("format").toString() != Format)
            throw Unreadable{QStringLiteral("not a record of a test run")};
        const int version = object.value("version").toInt(0);
        // A missing version reads as 0 and is refused too.
        if (version != Version)
            throw Unreadable{QStringLiteral("record version %1, this program reads version %2")
                                 .arg(object.value("version").toVariant().toString())
                                 .arg(Version)};
        TRunRecord record;
        const QJsonObject test = field(object, "test", QJsonValue::Object).toObject();
        record.TestName = ShownShortText(text(test, "name"), MostFileNameCharacters);
        record.TestFile = ShownShortText(text(test, "file"), MostPathCharacters);
        record.TestDigest = test.value("digest").toString();
        const QJsonObject learner = field(object, "learner", QJsonValue::Object).toObject();
        record.LearnerName = ShownShortText(text(learner, "name"));
        record.GroupNumber = ShownShortText(text(learner, "group"));
        record.Score = field(object, "score", QJsonValue::Double).toDouble();
        record.ScoreText = ShownShortText(text(object, "score_text"), MostShortFigureCharacters);
        record.TimeSpentText = ShownShortText(text(object, "time_spent"), MostShortFigureCharacters);
        record.TimeSpentSeconds = static_cast<int64_t>(seconds(object, "time_spent_seconds"));
        record.Started = moment(object, "started");
        record.Ended = moment(object, "ended");
        record.Host = ShownShortText(text(object, "host"), MostFileNameCharacters);
        record.RunId = object.value("run").toString();
        record.FocusLosses = object.value("focus_losses").toInt(0);
        record.FocusLostSeconds = object.contains("focus_lost_seconds")
                                      ? static_cast<int64_t>(seconds(object, "focus_lost_seconds"))
                                      : 0;
        const std::optional<TRunEnd> end = endNamed(text(object, "ending"));
        if (!end)
            throw Unreadable{QStringLiteral("unknown ending \"%1\"").arg(object.value("ending").toString())};
        record.End = *end;
        // Read ahead of the other lists, whose lengths are checked against it; its own bound
        // therefore limits them as well.
        const QJsonArray outcomes = boundedArray(object, "questions", MostQuestionsInRecord);
        for (const auto& value : outcomes) {
            bool known = false;
            for (const Named& named : OutcomeNames) {
                if (value.toString() == QLatin1String(named.name)) {
                    record.Questions.push_back(named.outcome);
                    known = true;
                }
            }
            if (!known)
                throw Unreadable{QStringLiteral("unknown question outcome \"%1\"").arg(value.toString())};
        }
        // Has to come before readNotShown, which looks its numbers up among those read here.
        readAskedQuestions(object, record);
        const QJsonArray notRightAtOnce = boundedArray(object, "not_right_at_once", MostQuestionsInRecord);
        for (const auto& value : notRightAtOnce) {
            if (!value.isDouble())
                throw Unreadable{QStringLiteral("a question number is not a number")};
            record.NotRightAtOnce.push_back(value.toInt());
        }
        readNotShown(object, record);
        record.Answers = AskedAnswersFromJson(object.value("answers").toArray(), record.Questions.size());
        // A run without a qualitative question carries an explicit null. A missing field is
        // undefined rather than null, and is refused like any other type.
        const QJsonValue qualitative = object.value("qualitative");
        if (qualitative.isObject()) {
            record.QualitativeShown = true;
            record.QualitativeQuestion = text(qualitative.toObject(), "question");
            record.Answer = text(qualitative.toObject(), "answer");
        } else if (!qualitative.isNull()) {
            throw Unreadable{QStringLiteral("field \"qualitative\" is neither an object nor null")};
        }
        record.ReportFile = text(object, "report");
        // A missing or negative size becomes 0, which means that the size is not known.
        record.ReportBytes = std::max<qint64>(0, object.value("report_bytes").toInteger(0));
        readPaper(object, record);
        return record;
    } catch (const Unreadable& unreadable) {
        // The record filled so far is dropped: a caller gets a whole record or none.
        if (why)
            *why = unreadable.why;
        return std::nullopt;
    }
}

// Takes off one ".htm" at the very end, in lower case only; any other name keeps its ending, so
// "a.html" becomes "a.html.json".
QString RecordFileNameOf(const QString& reportFileName)
{
    QString name = reportFileName;
    if (name.endsWith(QStringLiteral(".htm")))
        name.chop(4);
    return name + QStringLiteral(".json");
}

QString NewRunId()
{
    QString id;
    // Two 64-bit numbers, each padded with zeros to 16 digits, so that every id is 32 characters
    // long: 255 gives 00000000000000ff.
    for (int part = 0; part < 2; ++part)
        id += QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return id;
}

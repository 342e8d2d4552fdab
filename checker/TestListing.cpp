#include "checker/TestListing.h"

#include <algorithm>

#include "docserver/WordItems.h"

namespace {

// A short piece of the text after a marker, to say where in the document something is.
QString snippet(TWordApplication& wordApp, int32_t markerWord, int32_t wordCount)
{
    const int32_t last = std::min(markerWord + 12, wordCount);
    QString text = RangeText(wordApp, markerWord, last).section('\n', 0, 0, QString::SectionSkipEmpty);
    if (text.size() > 60)
        text = text.left(60) + QString::fromUtf8("…");
    return text;
}

QString quoted(const QString& text)
{
    return QString::fromUtf8("«") + text + QString::fromUtf8("»");
}

QString jsonString(const QString& text)
{
    QString out = "\"";
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c.unicode() < 0x20)
                out += QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
            else
                out += c;
        }
    }
    return out + "\"";
}

// Whether the content of a range holds a picture or another object, which its plain text leaves out.
bool HoldsObject(TWordApplication& wordApp, int32_t markerWord, int32_t lastWord)
{
    for (int32_t word = markerWord + 1; word <= lastWord; ++word)
        if (wordApp.WordsItem(word).Text.contains(QChar(wordchars::ObjectMark)))
            return true;
    return false;
}

// What a learner could not make sense of in a question that was kept: nothing to read where a text is
// expected, or variants that cannot be told apart.
void AddContentWarnings(TWordApplication& wordApp, const TTest& test, TTestListing& listing)
{
    for (int i = 0; i < listing.Questions.size(); ++i) {
        const TQuestion& question = test.Questions[static_cast<size_t>(i)];
        const TTestListing::Question& listed = listing.Questions[i];
        if (listed.Text.isEmpty() && !HoldsObject(wordApp, question.FirstWord, question.LastWord))
            listing.Warnings << QString::fromUtf8(
                                    "Вопрос №%1 без текста: ученик увидит только варианты ответа.")
                                    .arg(listed.Number);
        std::vector<bool> withObject;
        for (const TAnswer& answer : question.Answers)
            withObject.push_back(HoldsObject(wordApp, answer.FirstWord, answer.LastWord));
        for (int v = 0; v < listed.Variants.size(); ++v) {
            if (listed.Variants[v].isEmpty() && !withObject[static_cast<size_t>(v)])
                listing.Warnings << QString::fromUtf8("Вариант %1 вопроса №%2 пуст: ученик увидит только его "
                                                      "номер.")
                                        .arg(v + 1)
                                        .arg(listed.Number);
            for (int w = v + 1; w < listed.Variants.size(); ++w) {
                if (listed.Variants[v].isEmpty() || listed.Variants[v] != listed.Variants[w] ||
                    withObject[static_cast<size_t>(v)] || withObject[static_cast<size_t>(w)])
                    continue;
                QString warning = QString::fromUtf8("В вопросе №%1 варианты %2 и %3 совпадают: %4.")
                                      .arg(listed.Number)
                                      .arg(v + 1)
                                      .arg(w + 1)
                                      .arg(quoted(listed.Variants[v]));
                if (v == 0)
                    warning += QString::fromUtf8(" Правильный вариант не отличить от неверного.");
                listing.Warnings << warning;
            }
        }
    }
}

} // namespace

QString RangeText(TWordApplication& wordApp, int32_t markerWord, int32_t lastWord)
{
    if (lastWord < markerWord + 1)
        return {};
    const int32_t end = wordApp.WordsItem(lastWord).End;
    const int32_t start = wordApp.WordsItem(markerWord + 1).Start;
    wordApp.SelectionSetRange(start, end);
    QString text = wordApp.SelectionText();
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text.trimmed();
}

TTestListing ListTest(TWordApplication& wordApp, const QString& fileName, const QString& password,
                      const TTest& test, const TAdditionalQuestions& additionalQuestions,
                      const TLoadRemarks& remarks)
{
    TTestListing listing;
    listing.TimeLimitMinutes = test.TimeLimitMinutes;
    wordApp.DocumentsOpenOld(fileName, password);
    try {
        if (wordApp.ActiveDocumentAcceptedRevisions() > 0)
            listing.Warnings << UnacceptedRevisionsWarning;
        const int32_t wordCount = wordApp.WordsCount();
        for (size_t i = 0; i < test.Questions.size(); ++i) {
            const TQuestion& question = test.Questions[i];
            TTestListing::Question listed;
            listed.Number = static_cast<int>(i) + 1;
            listed.Text = RangeText(wordApp, question.FirstWord, question.LastWord);
            for (const TAnswer& answer : question.Answers)
                listed.Variants << RangeText(wordApp, answer.FirstWord, answer.LastWord);
            listing.Questions << listed;
        }
        if (additionalQuestions.Present) {
            for (const TAdditionalQuestion& item : additionalQuestions.Items) {
                listing.QualitativeQuestions
                    << TTestListing::Qualitative{RangeText(wordApp, item.QuestionFirst, item.QuestionLast),
                                                 RangeText(wordApp, item.AnswerFirst, item.AnswerLast)};
            }
        }

        for (const auto& dropped : remarks.DroppedQuestions) {
            QString warning =
                QString::fromUtf8("Вопрос %1 пропущен: вариантов ответа %2, а нужно не меньше двух. ")
                    .arg(quoted(snippet(wordApp, dropped.FirstWord, wordCount)))
                    .arg(dropped.VariantCount);
            if (dropped.SwallowedBy >= 0)
                warning += QString::fromUtf8("Его текст вошёл в последний вариант вопроса №%1.")
                               .arg(dropped.SwallowedBy + 1);
            else
                warning += QString::fromUtf8("Его текст не вошёл ни в один вопрос.");
            listing.Warnings << warning;
        }
        for (int32_t word : remarks.StrayVariants)
            listing.Warnings << QString::fromUtf8("Вариант %1 стоит до первого вопроса («!!») и не относится "
                                                  "ни к одному вопросу; он пропущен.")
                                    .arg(quoted(snippet(wordApp, word, wordCount)));
        for (int32_t word : remarks.StrayModelAnswers)
            listing.Warnings << QString::fromUtf8("Ответ %1 стоит до первого качественного вопроса («!!») и "
                                                  "пропущен.")
                                    .arg(quoted(snippet(wordApp, word, wordCount)));
        for (int32_t word : remarks.QualitativeWithoutAnswer)
            listing.Warnings << QString::fromUtf8("Качественный вопрос %1 пропущен: после него нет "
                                                  "правильного ответа («**»).")
                                    .arg(quoted(snippet(wordApp, word, wordCount)));
        // The quote starts at the marker word itself.
        for (int32_t word : remarks.UnreadableTimeLimits)
            listing.Warnings << QString::fromUtf8("Ограничение времени %1 не прочитано и пропущено: после "
                                                  "TimeLimit нужно целое число минут больше нуля, например "
                                                  "«TimeLimit 20».")
                                    .arg(quoted(snippet(wordApp, word - 1, wordCount)));
        for (int32_t word : remarks.MisplacedTimeLimits)
            listing.Warnings << QString::fromUtf8("Ограничение времени %1 стоит после TestBegin и пропущено: "
                                                  "время на тест задаётся абзацем до TestBegin.")
                                    .arg(quoted(snippet(wordApp, word - 1, wordCount)));
        AddContentWarnings(wordApp, test, listing);
    } catch (...) {
        wordApp.ActiveDocumentClose(false);
        throw;
    }
    wordApp.ActiveDocumentClose(false);
    return listing;
}

QString ListingAsText(const TTestListing& listing)
{
    QString out;
    if (listing.TimeLimitMinutes > 0)
        out += QString::fromUtf8("Время на тест: %1 мин.\n\n").arg(listing.TimeLimitMinutes);
    for (const auto& question : listing.Questions) {
        out += QString::fromUtf8("Вопрос №%1\n").arg(question.Number);
        out += "  " + QString(question.Text).replace("\n", "\n  ") + "\n";
        for (int v = 0; v < question.Variants.size(); ++v) {
            const QString mark = v == 0 ? QString::fromUtf8("  + ") : QString("    ");
            out += mark + QString(question.Variants[v]).replace("\n", "\n    ") +
                   (v == 0 ? QString::fromUtf8("   (правильный)") : QString()) + "\n";
        }
        out += "\n";
    }
    if (!listing.QualitativeQuestions.isEmpty()) {
        out += QString::fromUtf8("Качественные вопросы\n");
        for (int i = 0; i < listing.QualitativeQuestions.size(); ++i) {
            const auto& item = listing.QualitativeQuestions[i];
            out += QString("  %1. ").arg(i + 1) + QString(item.Question).replace("\n", "\n     ") + "\n";
            out += QString::fromUtf8("     Правильный ответ: ") +
                   QString(item.Answer).replace("\n", "\n     ") + "\n";
        }
        out += "\n";
    }
    if (!listing.Warnings.isEmpty()) {
        out += QString::fromUtf8("Предупреждения\n");
        for (const QString& warning : listing.Warnings)
            out += "  - " + warning + "\n";
    }
    return out;
}

QString ListingAsJson(const TTestListing& listing)
{
    QStringList questions;
    for (const auto& question : listing.Questions) {
        QStringList variants;
        for (const QString& variant : question.Variants)
            variants << jsonString(variant);
        questions << QString("{\"number\": %1, \"text\": %2, \"variants\": [%3]}")
                         .arg(question.Number)
                         .arg(jsonString(question.Text), variants.join(", "));
    }
    QStringList qualitative;
    for (const auto& item : listing.QualitativeQuestions)
        qualitative << QString("{\"question\": %1, \"answer\": %2}")
                           .arg(jsonString(item.Question), jsonString(item.Answer));
    QStringList warnings;
    for (const QString& warning : listing.Warnings)
        warnings << jsonString(warning);
    const QString timeLimit =
        listing.TimeLimitMinutes > 0 ? QString::number(listing.TimeLimitMinutes) : QStringLiteral("null");
    return QString("{\"questions\": [%1], \"qualitative\": [%2], \"time_limit_minutes\": %3, "
                   "\"warnings\": [%4]}\n")
        .arg(questions.join(", "), qualitative.join(", "), timeLimit, warnings.join(", "));
}

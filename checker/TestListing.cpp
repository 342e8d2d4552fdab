// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker/TestListing.h"

#include <algorithm>
#include <map>
#include <set>

#include <QRegularExpression>

#include "checker/FileEquations.h"
#include "docserver/WordItems.h"
#include "model/RangeContent.h"

namespace {

// A short piece of the text after a word (its last `contentInWord` characters and the words after it), to
// say where in the document something is.
QString snippet(TWordApplication& wordApp, int32_t word, int32_t contentInWord, int32_t wordCount)
{
    // The range ends 12 words on or at the document's last word: with 100 words, word 50 reads up
    // to 62 and word 95 up to 100. Without the limit a marker near the end would ask for words
    // that do not exist.
    const int32_t last = std::min(word + 12, wordCount);
    // Only the first line with something in it is kept, so a snippet stays on one line inside a
    // warning, and a marker that stands alone in its paragraph is named by the paragraph after it.
    QString text =
        RangeText(wordApp, word, contentInWord, last).section('\n', 0, 0, QString::SectionSkipEmpty);
    // A text of 60 characters is kept whole; one of 61 is cut to 60 and gets the ellipsis, so the
    // result is never longer than 61 characters.
    if (text.size() > 60)
        text = text.left(60) + QString::fromUtf8("…");
    return text;
}

// The same after a marker, from right after the marker's characters.
QString snippetAfterMarker(TWordApplication& wordApp, int32_t markerWord, int32_t wordCount)
{
    return snippet(wordApp, markerWord, ContentInMarkerWord(wordApp.WordsItem(markerWord).Text), wordCount);
}

// The text goes in as it stands: escaping for JSON or HTML is left to the functions that write the
// listing, which would otherwise escape it twice.
QString quoted(const QString& text)
{
    return QString::fromUtf8("«") + text + QString::fromUtf8("»");
}

// The number is filled in first and the text last, because each chained arg() searches the whole
// string again: a "%2" typed in the paragraph would be taken for a place to fill if another value
// came after it.
QString paragraphPlace(const TParagraphRef& paragraph)
{
    return QString::fromUtf8("Абзац №%1 %2").arg(paragraph.Number).arg(quoted(paragraph.Text));
}

// How a marker is spelt, for a teacher who typed it otherwise.
QString spelling(const QString& marker)
{
    // The capitals are picked out of the marker itself, so the hint fits whichever marker is
    // passed: "TestBegin" gives "T и B".
    QStringList capitals;
    for (const QChar letter : marker)
        if (letter.isUpper())
            capitals << QString(letter);
    return QString::fromUtf8("маркер пишется латиницей, слитно, с большими %1: %2")
        .arg(capitals.join(QString::fromUtf8(" и ")), marker);
}

// One arg() call with three strings fills all the places in a single pass, so a "%2" within the
// quoted paragraph stays as typed. ListTest and NoQuestionsReasons share this sentence and add
// their own words around it.
QString lookAlikeWarning(const TLoadRemarks::MarkerLookAlike& lookAlike)
{
    return QString::fromUtf8("%1 — похоже на %2; %3.")
        .arg(paragraphPlace(lookAlike.Paragraph), lookAlike.Marker, spelling(lookAlike.Marker));
}

// "из 1 вопроса", "из 5 вопросов".
QString ofQuestions(int count)
{
    // The form after "из" depends on the last digit, except for numbers ending in 11: 1 and 21
    // give "вопроса", 5, 11 and 111 give "вопросов".
    return QString::fromUtf8(count % 10 == 1 && count % 100 != 11 ? "%1 вопроса" : "%1 вопросов").arg(count);
}

// "1 вопрос", "3 вопроса", "5 вопросов".
QString questionsCounted(int count)
{
    // Russian picks the form by the last digit, but 11 to 14 take the last form whatever they end
    // in, and so do 111 to 114. So 21 gives "вопрос", 22 "вопроса", and 12 "вопросов" although it
    // ends in 2.
    const int last = count % 10;
    const bool teen = count % 100 >= 11 && count % 100 <= 14;
    const char* form = !teen && last == 1                ? "%1 вопрос"
                       : !teen && last >= 2 && last <= 4 ? "%1 вопроса"
                                                         : "%1 вопросов";
    return QString::fromUtf8(form).arg(count);
}

// The section number counts from 1, as in the warnings of ListTest about sections, so a teacher
// can match the two.
QString poolLine(int section, const TTestListing::Pool& pool)
{
    QString line = QString::fromUtf8("Раздел %1: %2 из %3")
                       .arg(section)
                       .arg(pool.Asked)
                       .arg(ofQuestions(pool.QuestionCount));
    // The range includes both ends, hence the - 1: a section of 3 questions from №4 is shown as
    // №4–6. A single question gets its number without a dash, and an empty section has no first
    // question to show.
    if (pool.QuestionCount > 0)
        line += pool.QuestionCount == 1 ? QString::fromUtf8(" (№%1)").arg(pool.FirstQuestion)
                                        : QString::fromUtf8(" (№%1–%2)")
                                              .arg(pool.FirstQuestion)
                                              .arg(pool.FirstQuestion + pool.QuestionCount - 1);
    return line;
}

} // namespace

// The order of the result is relied on by the callers: the first line is the summary, which they
// write as a heading, and the rest are its details, which they indent or put in a list. With no
// sections the result is empty, and callers must check that before taking the first line.
QStringList PoolLines(const TTestListing& listing)
{
    if (listing.Pools.isEmpty())
        return {};
    QStringList lines{
        QString::fromUtf8("Вопросы выбираются случайно: каждый слушатель получит %1 из %2.")
            .arg(questionsCounted(listing.QuestionsPerRun), QString::number(listing.Questions.size()))};
    // FirstQuestion counts from 1, so a first section that starts at №4 leaves №1–3 outside any
    // section, and those go to every learner. 0 stands for a section without questions and must
    // not become -1.
    const int alwaysAsked =
        listing.Pools.front().FirstQuestion > 0 ? listing.Pools.front().FirstQuestion - 1 : 0;
    if (alwaysAsked > 0)
        lines << (alwaysAsked == 1 ? QString::fromUtf8("Всегда задается: №1")
                                   : QString::fromUtf8("Всегда задаются: №1–%1").arg(alwaysAsked));
    for (int p = 0; p < listing.Pools.size(); ++p)
        lines << poolLine(p + 1, listing.Pools[p]);
    return lines;
}

namespace {

// The lines of a text: its paragraphs, and the lines of a paragraph broken by hand.
QStringList linesOf(const QString& text)
{
    // The parameter is copied first because replace() changes the string in place. Splitting an
    // empty text still gives one empty line, so callers may take first() without a check.
    return QString(text).replace(QChar(wordchars::LineBreak), u'\n').split(u'\n');
}

// Unicode's raised and lowered forms of the characters that have both a common use in tests and such a
// form; a letter like "q" has no raised form, Cyrillic letters have none.
const QString Plain = QString::fromUtf8("0123456789+-−=()");
// The tables are read in pairs by position: the character at index n of Plain is written as the
// one at index n here and in Lowered. The hyphen and the minus sign are two entries of Plain, so
// the raised and the lowered minus each stand twice; removing one would shift everything after it.
const QString Raised = QString::fromUtf8("⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁻⁼⁽⁾");
const QString Lowered = QString::fromUtf8("₀₁₂₃₄₅₆₇₈₉₊₋₋₌₍₎");
// The letters pair up with RaisedLetterForms by position, 25 in each, with "q" left out of both.
// Capitals are not listed, so a raised "N" falls back to the "^" notation in scripted().
const QString RaisedLetters = QString::fromUtf8("abcdefghijklmnoprstuvwxyz");
const QString RaisedLetterForms = QString::fromUtf8("ᵃᵇᶜᵈᵉᶠᵍʰⁱʲᵏˡᵐⁿᵒᵖʳˢᵗᵘᵛʷˣʸᶻ");
// Far fewer letters have a lowered form: these 17 pair up with LoweredLetterForms by position. A
// letter such as "b" is missing from both and makes scripted() write "_b".
const QString LoweredLetters = QString::fromUtf8("aehijklmnoprstuvx");
const QString LoweredLetterForms = QString::fromUtf8("ₐₑₕᵢⱼₖₗₘₙₒₚᵣₛₜᵤᵥₓ");

// Writes a stretch either wholly in Unicode's small forms or wholly in plain characters after a
// mark, never in a mixture. Raised "2+n" becomes "²⁺ⁿ"; raised "2q" becomes "^(2q)", since "q" has
// no raised form.
QString scripted(const QString& stretch, bool raised)
{
    QString written;
    for (const QChar character : stretch) {
        // Spaces have no small form and need none; without this case a single space would push the
        // whole stretch into the "^( )" notation.
        if (character.isSpace()) {
            written += character;
            continue;
        }
        qsizetype at = Plain.indexOf(character);
        if (at >= 0) {
            written += (raised ? Raised : Lowered).at(at);
            continue;
        }
        at = (raised ? RaisedLetters : LoweredLetters).indexOf(character);
        // One character without a form drops what was written so far and returns the original
        // stretch behind the mark. Brackets show how far the mark reaches and are left out for a
        // single character: "^q", but "_(bc)".
        if (at < 0) {
            const QString mark = raised ? QStringLiteral("^") : QStringLiteral("_");
            return stretch.trimmed().size() == 1 ? mark + stretch : mark + "(" + stretch + ")";
        }
        written += (raised ? RaisedLetterForms : LoweredLetterForms).at(at);
    }
    return written;
}

// Returns the text with its surrounding quotes, ready to be placed in JSON as a value. Quotes,
// backslashes and control characters are escaped; Cyrillic and other letters are written as they
// are.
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
    // The search starts after the marker word and includes the last word; a range that consists of
    // its marker word alone holds no object.
    for (int32_t word = markerWord + 1; word <= lastWord; ++word)
        if (wordApp.WordsItem(word).Text.contains(QChar(wordchars::ObjectMark)))
            return true;
    return false;
}

// What a learner could not make sense of in a question that was kept: nothing to read where a text is
// expected, or variants that cannot be told apart.
void AddContentWarnings(TWordApplication& wordApp, const TTest& test, TTestListing& listing)
{
    // The listing's questions are matched to the test's by index, so ListTest must have filled
    // listing.Questions, one for each question and in the same order, before this runs.
    for (int i = 0; i < listing.Questions.size(); ++i) {
        const TQuestion& question = test.Questions[static_cast<size_t>(i)];
        const TTestListing::Question& listed = listing.Questions[i];
        // The words are searched only when the text is empty, since a question made of a picture
        // alone has empty text but is no mistake. A formula counts as text already, because
        // ListedText writes it out as "[формула…]".
        if (listed.Text.isEmpty() && !HoldsObject(wordApp, question.FirstWord, question.LastWord))
            listing.Warnings << QString::fromUtf8(
                                    "Вопрос №%1 без текста: ученик увидит только варианты ответа.")
                                    .arg(listed.Number);
        // Found once for each variant and kept at the variant's index, because the comparison of
        // pairs below asks for the same answer many times and each search goes through the words
        // of the document.
        std::vector<bool> withObject;
        for (const TAnswer& answer : question.Answers)
            withObject.push_back(HoldsObject(wordApp, answer.FirstWord, answer.LastWord));
        for (int v = 0; v < listed.Variants.size(); ++v) {
            if (listed.Variants[v].isEmpty() && !withObject[static_cast<size_t>(v)])
                listing.Warnings << QString::fromUtf8("Вариант %1 вопроса №%2 пуст: ученик увидит только его "
                                                      "номер.")
                                        .arg(v + 1)
                                        .arg(listed.Number);
            // Each pair is looked at once, with w after v. Three equal variants thus give three
            // warnings: 1 and 2, 1 and 3, 2 and 3.
            for (int w = v + 1; w < listed.Variants.size(); ++w) {
                // Empty variants are left to the warning above. Two variants with pictures may
                // have the same text and still differ in what the pictures show, so a pair in
                // which either holds an object is not compared.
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

// Where a word of the test block went: the kept question it belongs to (index, or -1), and its variant
// there (index, or -1 for the question's text).
struct TPlace
{
    // Both indexes count from 0, while the messages show numbers from 1, so 1 is added wherever
    // they are written out.
    int Question = -1;
    int Variant = -1;
};

// A range starts after its marker word and includes its last word. With a question marked at word
// 10 and variants at 15–18 and 19–22, word 12 is in the question's text, word 20 in variant index
// 1, and word 10 belongs nowhere. Every question must have at least one answer, because the end of
// the last answer is taken as the end of the question.
TPlace placeOf(const TTest& test, int32_t word)
{
    for (size_t q = 0; q < test.Questions.size(); ++q) {
        const TQuestion& question = test.Questions[q];
        if (word <= question.FirstWord || word > question.Answers.back().LastWord)
            continue;
        TPlace place{static_cast<int>(q), -1};
        for (size_t v = 0; v < question.Answers.size(); ++v)
            if (word > question.Answers[v].FirstWord && word <= question.Answers[v].LastWord)
                place.Variant = static_cast<int>(v);
        return place;
    }
    return {};
}

// A variant of several paragraphs is shown as one: the teacher may have meant several variants.
// Variants whose further paragraphs are already explained by another warning (a dropped question taken in,
// a paragraph with a lone mark, a misspelt pool marker) are not warned of again.
void AddVariantParagraphWarnings(const TTest& test, const TLoadRemarks& remarks, TTestListing& listing)
{
    // Holds pairs of question index and variant index. The loops below fill it from three kinds of
    // remarks; a place outside any variant adds a pair with -1, which is harmless, as the search
    // further down asks only for indexes from 0.
    std::set<std::pair<int, int>> explained;
    // A dropped question's text ends up in the last variant of the question before it, hence the
    // number of answers less 1: with 4 answers the pair names variant index 3. Dropped questions
    // that no question took in have a negative SwallowedBy and explain nothing.
    for (const auto& dropped : remarks.DroppedQuestions)
        if (dropped.SwallowedBy >= 0)
            explained.insert(
                {dropped.SwallowedBy,
                 static_cast<int>(test.Questions[static_cast<size_t>(dropped.SwallowedBy)].Answers.size()) -
                     1});
    for (const auto& mark : remarks.LoneMarks) {
        const TPlace place = placeOf(test, mark.Word);
        explained.insert({place.Question, place.Variant});
    }
    for (const auto& lookAlike : remarks.PoolMarkerLookAlikes) {
        const TPlace place = placeOf(test, lookAlike.Word);
        explained.insert({place.Question, place.Variant});
    }
    for (int q = 0; q < listing.Questions.size(); ++q) {
        const TTestListing::Question& question = listing.Questions[q];
        for (int v = 0; v < question.Variants.size(); ++v) {
            // Only paragraphs with something in them are counted, so a blank paragraph after a
            // variant causes no warning. A line broken by hand is a different character from '\n'
            // here and does not make a second paragraph.
            QStringList paragraphs = question.Variants[v].split(u'\n', Qt::SkipEmptyParts);
            if (paragraphs.size() < 2 || explained.count({q, v}) > 0)
                continue;
            // The paragraphs are quoted one by one to show the teacher where each starts, with
            // inner runs of spaces and breaks reduced to single spaces so that the warning stays
            // on one line.
            for (QString& paragraph : paragraphs)
                paragraph = quoted(paragraph.simplified());
            listing.Warnings << QString::fromUtf8("Вариант %1 вопроса №%2 состоит из %3 абзацев: %4. Ученик "
                                                  "увидит их вместе как один вариант; "
                                                  "если это разные варианты, "
                                                  "поставьте «**» перед каждым.")
                                    .arg(v + 1)
                                    .arg(question.Number)
                                    .arg(paragraphs.size())
                                    .arg(paragraphs.join(", "));
        }
    }
}

// "* Лион" is read as the end of the variant before it, and "! Вопрос" as the end of the question before
// it, whose variants then take in the ones that follow.
void AddLoneMarkWarnings(const TTest& test, const TLoadRemarks& remarks, TTestListing& listing)
{
    // The lone "*" marks are counted for each question before any warning is written, because each
    // warning states how many variants the question would have had, and that depends on all of its
    // marks, the later ones included.
    std::vector<int> loneVariants(test.Questions.size());
    for (const auto& mark : remarks.LoneMarks) {
        const TPlace place = placeOf(test, mark.Word);
        if (mark.Mark == u'*' && place.Question >= 0)
            ++loneVariants[static_cast<size_t>(place.Question)];
    }
    for (const auto& mark : remarks.LoneMarks) {
        const bool variant = mark.Mark == u'*';
        QString warning =
            QString::fromUtf8(variant
                                  ? "%1 начинается с одной «*», а вариант ответа отмечается двумя («**»): "
                                  : "%1 начинается с одного «!», а вопрос отмечается двумя («!!»): ")
                .arg(paragraphPlace(mark.Paragraph));
        const TPlace place = placeOf(test, mark.Word);
        // This case must leave the loop here: the code below uses place.Question as an index into
        // the questions, and -1 is not one.
        if (place.Question < 0) {
            listing.Warnings << warning + QString::fromUtf8("этот абзац не вошёл ни в один вопрос.");
            continue;
        }
        const int number = place.Question + 1;
        warning += place.Variant < 0 ? QString::fromUtf8("этот абзац вошёл в текст вопроса №%1").arg(number)
                                     : QString::fromUtf8("этот абзац вошёл в вариант %1 вопроса №%2")
                                           .arg(place.Variant + 1)
                                           .arg(number);
        // Two variants read and one lone "*" give "вариантов 2, а не 3"; with two lone marks in
        // the same question both warnings say 4.
        const int variants =
            static_cast<int>(test.Questions[static_cast<size_t>(place.Question)].Answers.size());
        if (variant)
            warning += QString::fromUtf8(", и у вопроса №%1 вариантов %2, а не %3.")
                           .arg(number)
                           .arg(variants)
                           .arg(variants + loneVariants[static_cast<size_t>(place.Question)]);
        else
            warning += QString::fromUtf8(", а варианты после него стали вариантами вопроса №%1.").arg(number);
        listing.Warnings << warning;
    }
}

// The office drops the equations it cannot load without a word, and the learner would see sentences with
// holes in them.
void AddLostEquationsWarning(TWordApplication& wordApp, const QString& fileName, TTestListing& listing)
{
    // The file is read directly and compared with what the opened document reports, so the
    // document must already be the active one. A file without equations ends here, and the
    // document is not asked at all.
    const int32_t inFile = EquationsInFile(fileName);
    if (inFile == 0)
        return;
    const int32_t loaded = wordApp.ActiveDocumentEquations();
    // A negative count is treated as no answer and gives no warning. Only a smaller count does: 5
    // in the file and 2 loaded are reported, while 5 and 6 are not, as nothing is missing then.
    if (loaded < 0 || loaded >= inFile)
        return;
    listing.Warnings << LostEquationsWarning.arg(inFile).arg(loaded);
}

} // namespace

// With an empty layout there are no formulas to insert and no table cells to join, so only the
// raised and lowered stretches are rewritten.
QString ScriptedText(const QString& text, const std::vector<TScriptStretch>& scripts)
{
    return ListedText(text, scripts, {});
}

namespace {

// Whether the brace that opens `text` closes at its end, so that the whole formula is one group.
bool oneGroup(const QString& text)
{
    // Braces at both ends are not enough: "{a} over {b}" has them too, yet its first group closes
    // at index 2. Stripping such a pair would leave "a} over {b".
    if (!text.startsWith(u'{') || !text.endsWith(u'}'))
        return false;
    int depth = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        // A backslash takes the next character with it, so an escaped brace, which is printed and
        // groups nothing, does not change the depth.
        if (text[at] == u'\\') {
            ++at;
            continue;
        }
        depth += text[at] == u'{' ? 1 : text[at] == u'}' ? -1 : 0;
        // The first character has raised the depth to 1, so the first return to 0 is where the
        // opening group closes. If that is the last character, the group spans the whole text.
        if (depth == 0)
            return at == text.size() - 1;
    }
    // Reached when the opening group never closes, for example when the final brace is an escaped
    // one.
    return false;
}

} // namespace

QString FormulaText(const QString& starMath)
{
    // A Word equation converted by the office comes with a group around every name and number, an old
    // equation object with its font sizes, italics, empty groups and quoted text: none of them says
    // anything of the formula to a reader.
    static const QRegularExpression SingleTokenGroup(
        QStringLiteral("(?<!\\\\)\\{\\s*([\\p{L}\\p{N}.,]+)\\s*\\}"));
    // The lookbehind here and in the patterns for groups and quotes leaves escaped characters
    // alone, because those are part of what the formula shows.
    static const QRegularExpression EmptyGroup(QStringLiteral("(?<!\\\\)\\{\\s*\\}"));
    static const QRegularExpression FontSize(QStringLiteral("\\bsize\\s+[-+*/]?\\d+(?:[.,]\\d+)?"));
    static const QRegularExpression Italics(QStringLiteral("\\b(?:ital|nitalic)\\b"));
    static const QRegularExpression QuotedText(QStringLiteral("(?<!\\\\)\"([^\"]*)\""));
    // Sizes, italics and quotes go before the groups are unwrapped, since they hide groups that
    // hold a single token: {"км"} becomes {км}, which the loop below can then open.
    QString text = QString(starMath)
                       .replace(FontSize, QStringLiteral(" "))
                       .replace(Italics, QStringLiteral(" "))
                       .replace(QuotedText, QStringLiteral("\\1"));
    // Unwrapping an inner group can make the outer one removable, so the passes go on until one
    // changes nothing. "{{x} over {2}}" first loses the braces around x and 2, then the outer
    // pair, and ends as "x over 2". Each change removes braces or spaces, so the loop comes to an
    // end.
    for (QString before; before != text;) {
        before = text;
        text.replace(SingleTokenGroup, QStringLiteral(" \\1 ")).replace(EmptyGroup, QStringLiteral(" "));
        text = text.simplified();
        if (oneGroup(text))
            text = text.mid(1, text.size() - 2).simplified();
    }
    // A formula with nothing left to read is still announced, so that the listing shows there is
    // one at this place.
    return text.isEmpty() ? QString::fromUtf8("[формула]") : QString::fromUtf8("[формула: %1]").arg(text);
}

// Rebuilds the text of a selection from left to right, inserting formulas at their offsets,
// rewriting raised and lowered stretches and putting table rows on one line. All offsets count
// characters of `text` exactly as the selection gave it, so it must not be trimmed or have its
// line ends changed beforehand. The stretches must come in the order of the text.
QString ListedText(const QString& text, const std::vector<TScriptStretch>& scripts,
                   const TSelectionLayout& layout)
{
    const qsizetype length = text.size();
    // Offsets outside the text are moved to its nearest end, so a formula reported past the end is
    // written last instead of being lost, and no index leaves the string.
    const auto inText = [length](int32_t offset) { return std::clamp<qsizetype>(offset, 0, length); };
    // Formulas at the same offset are joined in the order in which the layout lists them. The map
    // also gives the next formula after an offset, which the loop below needs in order to split a
    // stretch.
    std::map<qsizetype, QString> formulasBefore;
    for (const TSelectionLayout::Formula& formula : layout.Formulas)
        formulasBefore[inText(formula.Offset)] += FormulaText(formula.Text);
    // The marks inside a cell join its paragraphs; the one closing it joins the next cell of its row.
    std::map<qsizetype, QString> marksWritten;
    const auto isMark = [&](qsizetype offset) {
        return offset < length && (text[offset] == QChar(wordchars::ParagraphMark) ||
                                   text[offset] == QChar(wordchars::LineBreak));
    };
    // For "a¶b¶c¶" with a first cell at 0–3 and a second at 4–5 that ends the row, this pass turns
    // the mark at 1 into a space. The next pass puts " | " for the mark at 3 and leaves the one at
    // 5, which gives "a b | c¶".
    for (const TSelectionLayout::Cell& cell : layout.Cells)
        for (qsizetype offset = inText(cell.Start); offset < inText(cell.End); ++offset)
            if (isMark(offset))
                marksWritten[offset] = QStringLiteral(" ");
    // A separate pass after the first, so that a closing mark gets its final form even if it also
    // lies within the range of another cell.
    for (const TSelectionLayout::Cell& cell : layout.Cells) {
        if (!isMark(inText(cell.End)))
            continue;
        // With the entry removed, the mark itself is written, and the next row starts on a new
        // line.
        if (cell.EndsRow)
            marksWritten.erase(inText(cell.End));
        else
            marksWritten[inText(cell.End)] = QStringLiteral(" | ");
    }

    QString written;
    // Moves only forward along with the offset, so the stretches are gone through once in all.
    auto stretch = scripts.begin();
    // The offset goes up to the length itself, one past the last character, because a formula may
    // stand at the very end; the check after the formula then leaves the loop before any character
    // is read.
    for (qsizetype offset = 0; offset <= length;) {
        if (const auto formula = formulasBefore.find(offset); formula != formulasBefore.end())
            written += formula->second;
        if (offset == length)
            break;
        while (stretch != scripts.end() && stretch->End <= offset)
            ++stretch;
        if (stretch != scripts.end() && stretch->Start <= offset) {
            // A formula inside a raised or lowered stretch splits it.
            qsizetype end = std::min<qsizetype>(stretch->End, length);
            // upper_bound skips the formula at this very offset, which has just been written;
            // finding it again would make the piece empty and the loop endless. With "x12", "12"
            // raised and a formula at 2, the result is "x¹", the formula, then "²".
            if (const auto next = formulasBefore.upper_bound(offset); next != formulasBefore.end())
                end = std::min(end, next->first);
            written += scripted(text.mid(offset, end - offset), stretch->Raised);
            offset = end;
            continue;
        }
        // An object mark that a server leaves in the text shows nothing of the object.
        if (const auto mark = marksWritten.find(offset); mark != marksWritten.end())
            written += mark->second;
        else if (text[offset] != QChar(wordchars::ObjectMark))
            written += text[offset];
        ++offset;
    }
    return written;
}

// Returns the text after the marker up to and including the last word, as the listing shows it. It
// moves the selection of the open document, so a caller cannot rely on a selection made earlier.
QString RangeText(TWordApplication& wordApp, int32_t markerWord, int32_t contentInMarkerWord,
                  int32_t lastWord)
{
    // A range with no words, or one that is only a marker with nothing after it, has no content to
    // select. Questions and variants with nothing written in them get their empty text here.
    if (lastWord < markerWord || (lastWord == markerWord && contentInMarkerWord == 0))
        return {};
    const TContentPositions content = ContentPositions(wordApp, markerWord, contentInMarkerWord, lastWord);
    // The text, its scripts and its layout are all read from this one selection and fit each other
    // by offset; nothing may move the selection between these calls.
    wordApp.SelectionSetRange(content.Start, content.End);
    QString text = wordApp.SelectionText();
    text = ListedText(text, wordApp.SelectionScripts(), wordApp.SelectionLayout());
    // The pair goes first: replacing '\r' alone beforehand would turn each "\r\n" into two line
    // ends. Both steps come after ListedText, whose offsets count the original characters.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text.trimmed();
}

namespace {

// The kind markers that were read but not used, each quoted from its paragraph.
void AddKindMarkerWarnings(TWordApplication& wordApp, const TLoadRemarks& remarks, int32_t wordCount,
                           TTestListing& listing)
{
    // The snippet starts after the word before the marker, with none of that word's characters, so
    // the marker itself is part of the quote: the teacher sees the paragraph as typed.
    const auto paragraphOf = [&](int32_t word) { return quoted(snippet(wordApp, word - 1, 0, wordCount)); };
    for (int32_t word : remarks.UnreadableKindMarkers)
        listing.Warnings << QString::fromUtf8("Абзац %1 пропущен: после MultipleAnswers нужно целое число "
                                              "верных вариантов больше нуля, например «MultipleAnswers 2»; "
                                              "вопрос после него — с одним верным вариантом.")
                                .arg(paragraphOf(word));
    for (int32_t word : remarks.MisplacedKindMarkers)
        listing.Warnings << QString::fromUtf8("Абзац %1 пропущен: вид вопроса задаётся отдельным абзацем "
                                              "между TestBegin и TestEnd прямо перед вопросом («!!»).")
                                .arg(paragraphOf(word));
    for (int32_t word : remarks.SupersededKindMarkers)
        listing.Warnings << QString::fromUtf8("Абзац %1 пропущен: перед тем же вопросом стоит ещё один "
                                              "абзац вида вопроса, и действует последний.")
                                .arg(paragraphOf(word));
    // Unlike the markers above, these were read correctly but do not suit the question after them,
    // so the warning names that question and gives the reason. Question and variant indexes count
    // from 0 and are shown from 1.
    for (const auto& unusable : remarks.UnusableKindMarkers) {
        const int number = unusable.Question + 1;
        QString reason;
        switch (unusable.Check.Reason) {
        case TKindUnusable::MoreRightThanVariants:
            reason = QString::fromUtf8("верных вариантов указано %1, а всего вариантов меньше")
                         .arg(unusable.Marker.RightCount);
            break;
        case TKindUnusable::NoPairSeparator:
            reason = QString::fromUtf8("в варианте %1 нет тире между двумя частями пары («левое — правое»)")
                         .arg(unusable.Check.Variant + 1);
            break;
        case TKindUnusable::SeveralParagraphs:
            reason = QString::fromUtf8("вариант %1 состоит из нескольких абзацев, а ответ вписывается одной "
                                       "строкой")
                         .arg(unusable.Check.Variant + 1);
            break;
        case TKindUnusable::None:
            break;
        }
        listing.Warnings << QString::fromUtf8("Абзац %1 перед вопросом №%2 пропущен: %3. Вопрос — с одним "
                                              "верным вариантом (первым).")
                                .arg(paragraphOf(unusable.Word))
                                .arg(number)
                                .arg(reason);
    }
}

} // namespace

// Opens the document, reads the text of each question and variant from it, adds the warnings and
// closes it again. The word numbers in `test`, `additionalQuestions` and `remarks` are used on the
// opened document as they are, so all three must come from the same content of this file.
TTestListing ListTest(TWordApplication& wordApp, const QString& fileName, const QString& password,
                      const TTest& test, const TAdditionalQuestions& additionalQuestions,
                      const TLoadRemarks& remarks)
{
    TTestListing listing;
    listing.TimeLimitMinutes = test.TimeLimitMinutes;
    // The test counts questions from 0, the listing from 1: a section that starts at index 3 is
    // listed with 4. That frees 0 to mean a section without questions, which PoolLines,
    // ListingAsJson and WarningQuestionNumber rely on.
    for (const TQuestionPool& pool : test.Pools)
        listing.Pools << TTestListing::Pool{pool.QuestionCount > 0 ? pool.FirstQuestion + 1 : 0,
                                            pool.QuestionCount, pool.DrawCount, pool.AskedCount()};
    listing.QuestionsPerRun = QuestionsPerRun(test);
    // Opened before the try block, so that a failure to open does not lead to closing a document
    // that was never opened.
    wordApp.DocumentsOpenOld(fileName, password);
    try {
        // The warnings that concern the whole document come first in the list, before those about
        // single questions and paragraphs.
        if (wordApp.ActiveDocumentAcceptedRevisions() > 0)
            listing.Warnings << UnacceptedRevisionsWarning;
        AddLostEquationsWarning(wordApp, fileName, listing);
        for (const TLinkedPicture& picture : wordApp.ActiveDocumentLinkedPictures())
            listing.Warnings << LinkedPictureWarning.arg(picture.Name, picture.Address);
        const int32_t wordCount = wordApp.WordsCount();
        // Each test question gets one entry, even if its text is empty, because the warning
        // functions called below find a question in both lists by the same index.
        for (size_t i = 0; i < test.Questions.size(); ++i) {
            const TQuestion& question = test.Questions[i];
            TTestListing::Question listed;
            listed.Number = static_cast<int>(i) + 1;
            listed.Kind = question.Kind;
            listed.RightCount = question.RightCount;
            listed.Text =
                RangeText(wordApp, question.FirstWord, question.ContentInMarkerWord, question.LastWord);
            for (const TAnswer& answer : question.Answers)
                listed.Variants << RangeText(wordApp, answer.FirstWord, answer.ContentInMarkerWord,
                                             answer.LastWord);
            listing.Questions << listed;
        }
        if (additionalQuestions.Present) {
            for (const TAdditionalQuestion& item : additionalQuestions.Items) {
                listing.QualitativeQuestions << TTestListing::Qualitative{
                    RangeText(wordApp, item.QuestionFirst, item.QuestionContentInMarkerWord,
                              item.QuestionLast),
                    RangeText(wordApp, item.AnswerFirst, item.AnswerContentInMarkerWord, item.AnswerLast)};
            }
        }

        // Warnings about what was left out quote the paragraph, because a dropped question or
        // stray variant has no number in the listing to refer to.
        for (const auto& dropped : remarks.DroppedQuestions) {
            QString warning =
                QString::fromUtf8("Вопрос %1 пропущен: вариантов ответа %2, а нужно не меньше двух. ")
                    .arg(quoted(snippetAfterMarker(wordApp, dropped.FirstWord, wordCount)))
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
                                    .arg(quoted(snippetAfterMarker(wordApp, word, wordCount)));
        for (int32_t word : remarks.StrayModelAnswers)
            listing.Warnings << QString::fromUtf8("Ответ %1 стоит до первого качественного вопроса («!!») и "
                                                  "пропущен.")
                                    .arg(quoted(snippetAfterMarker(wordApp, word, wordCount)));
        for (int32_t word : remarks.QualitativeWithoutAnswer)
            listing.Warnings << QString::fromUtf8("Качественный вопрос %1 пропущен: после него нет "
                                                  "правильного ответа («**»).")
                                    .arg(quoted(snippetAfterMarker(wordApp, word, wordCount)));
        // A warning for each marker word, quoting its paragraph from the marker itself.
        const auto warnAtMarkers = [&](const std::vector<int32_t>& words, const char* warning) {
            for (int32_t word : words)
                listing.Warnings << QString::fromUtf8(warning).arg(
                    quoted(snippet(wordApp, word - 1, 0, wordCount)));
        };
        warnAtMarkers(remarks.UnreadableTimeLimits, "Ограничение времени %1 не прочитано и пропущено: после "
                                                    "TimeLimit нужно целое число минут больше нуля, например "
                                                    "«TimeLimit 20».");
        warnAtMarkers(remarks.MisplacedTimeLimits,
                      "Ограничение времени %1 стоит после TestBegin и пропущено: "
                      "время на тест задаётся абзацем до TestBegin.");
        warnAtMarkers(remarks.UnreadablePoolMarkers,
                      "Раздел со случайными вопросами %1 не прочитан и пропущен: "
                      "после RandomQuestions нужно целое число вопросов больше "
                      "нуля, например «RandomQuestions 5».");
        warnAtMarkers(remarks.MisplacedPoolMarkers, "Абзац %1 пропущен: раздел со случайными вопросами "
                                                    "открывается отдельным абзацем «RandomQuestions N» между "
                                                    "TestBegin и TestEnd, перед первым вопросом раздела.");
        // Such a look-alike carries no marker name of its own, so PoolMarker is put in to build
        // the record that lookAlikeWarning expects.
        for (const auto& lookAlike : remarks.PoolMarkerLookAlikes)
            listing.Warnings << lookAlikeWarning({PoolMarker, lookAlike.Paragraph}) +
                                    QString::fromUtf8(" Этот абзац не открывает раздела случайных вопросов.");
        // The two cases exclude each other: an empty section is reported as empty, not also as too
        // small. A section of 3 questions with RandomQuestions 5 gets the second warning.
        for (int p = 0; p < listing.Pools.size(); ++p) {
            const TTestListing::Pool& pool = listing.Pools[p];
            if (pool.QuestionCount == 0)
                listing.Warnings << QString::fromUtf8(
                                        "В разделе %1 (RandomQuestions %2) нет ни одного вопроса.")
                                        .arg(p + 1)
                                        .arg(pool.DrawCount);
            else if (pool.DrawCount > pool.QuestionCount)
                listing.Warnings << QString::fromUtf8("В разделе %1 всего %2, а выбрать нужно %3: каждый "
                                                      "слушатель получит все вопросы раздела.")
                                        .arg(p + 1)
                                        .arg(questionsCounted(pool.QuestionCount))
                                        .arg(pool.DrawCount);
        }
        AddKindMarkerWarnings(wordApp, remarks, wordCount, listing);
        for (const auto& lookAlike : remarks.MarkerLookAlikes)
            listing.Warnings << QString::fromUtf8("Блок качественных вопросов не найден. ") +
                                    lookAlikeWarning(lookAlike);
        // These three compare or quote the texts collected above, or place words within the test's
        // questions. The last one also searches words of the document, so it has to run before the
        // closing.
        AddLoneMarkWarnings(test, remarks, listing);
        AddVariantParagraphWarnings(test, remarks, listing);
        AddContentWarnings(wordApp, test, listing);
    } catch (...) {
        // Any failure while reading still closes the document before the error goes on to the
        // caller.
        wordApp.ActiveDocumentClose(false);
        throw;
    }
    // Stands outside the try block, so an error from this call does not make the handler close the
    // document a second time.
    wordApp.ActiveDocumentClose(false);
    return listing;
}

// Explains to the teacher why a document gave no questions, naming all the causes that apply. A
// marker's word number of 0 means the marker was not found.
QStringList NoQuestionsReasons(const TTest& test, const TLoadRemarks& remarks)
{
    QStringList reasons;
    if (test.BeginWord == 0)
        reasons << QString::fromUtf8("Не найден маркер TestBegin — абзац, после которого начинается тест.");
    if (test.EndWord == 0)
        reasons << QString::fromUtf8("Не найден маркер TestEnd — абзац, которым тест заканчивается.");
    // Checked only when both markers were found; with one of them missing, the comparison with 0
    // would add a second, misleading reason.
    if (test.BeginWord != 0 && test.EndWord != 0 && test.BeginWord >= test.EndWord)
        reasons << QString::fromUtf8(
                       "Маркер TestEnd (абзац №%1 %2) стоит не после маркера TestBegin (абзац №%3 "
                       "%4): тест — это абзацы между TestBegin и TestEnd.")
                       .arg(remarks.TestEndParagraph.Number)
                       .arg(quoted(remarks.TestEndParagraph.Text))
                       .arg(remarks.TestBeginParagraph.Number)
                       .arg(quoted(remarks.TestBeginParagraph.Text));
    for (const auto& lookAlike : remarks.MarkerLookAlikes)
        reasons << lookAlikeWarning(lookAlike);
    // Left for last, since it holds only when the markers are in place and in order and none is
    // misspelt; what is missing then is a question with enough variants.
    if (reasons.isEmpty())
        reasons << QString::fromUtf8("Между TestBegin и TestEnd нет ни одного вопроса («!!») хотя бы с двумя "
                                     "вариантами ответа («**»).");
    return reasons;
}

// Blocks that have nothing to say are left out, and the warnings come last, after all the
// questions they refer to.
QString ListingAsText(const TTestListing& listing)
{
    QString out;
    if (listing.TimeLimitMinutes > 0)
        out += QString::fromUtf8("Время на тест: %1 мин.\n\n").arg(listing.TimeLimitMinutes);
    // With at least one section there is always a summary and a line for that section, so the part
    // after the first line is never empty.
    if (const QStringList lines = PoolLines(listing); !lines.isEmpty())
        out += lines.first() + "\n  " + lines.mid(1).join("\n  ") + "\n\n";
    for (const auto& question : listing.Questions) {
        out += QString::fromUtf8("Вопрос №%1").arg(question.Number);
        if (question.Kind != TQuestionKind::SingleAnswer)
            out += QString::fromUtf8(" (%1)").arg(KindCaption(question.Kind, question.RightCount));
        out += "\n  " + linesOf(question.Text).join("\n  ") + "\n";
        // Right variants stand first in a question, so a count is enough to mark them: with
        // RightCount 2 the first two get the "+". For a typed answer all variants are accepted.
        // Ordering and matching have no right variant as such; they get 0 here and an explanation
        // below the list.
        const int rightVariants = question.Kind == TQuestionKind::MultipleAnswers ? question.RightCount
                                  : question.Kind == TQuestionKind::SingleAnswer  ? 1
                                  : question.Kind == TQuestionKind::TypedAnswer
                                      ? int(question.Variants.size())
                                      : 0;
        // Every paragraph of a variant on a line of its own, indented under the variant's first one, so
        // that a second paragraph never reads as a variant of its own.
        for (int v = 0; v < question.Variants.size(); ++v) {
            const bool right = v < rightVariants;
            // Both beginnings are four characters wide, so the variant numbers line up whether or
            // not a variant is right.
            const QString mark =
                (right ? QString::fromUtf8("  + ") : QString("    ")) + QString("%1. ").arg(v + 1);
            const QStringList lines = linesOf(question.Variants[v]);
            const QString note = !right ? QString()
                                 : question.Kind == TQuestionKind::TypedAnswer
                                     ? QString::fromUtf8("   (принимается)")
                                     : QString::fromUtf8("   (правильный)");
            out += mark + lines.first() + note + "\n";
            // The indent is as wide as the mark: 7 characters for "  + 1. " and 8 from variant 10
            // on, so further lines start right under the first one's text.
            for (qsizetype line = 1; line < lines.size(); ++line)
                out += QString(mark.size(), u' ') + lines[line] + "\n";
        }
        if (question.Kind == TQuestionKind::Ordering)
            out +=
                QString::fromUtf8("  Правильный порядок — как записано: ученик видит варианты вперемешку.\n");
        if (question.Kind == TQuestionKind::Matching)
            out += QString::fromUtf8(
                "  Правильные пары — как записано: правые части ученик видит вперемешку.\n");
        out += "\n";
    }
    if (!listing.QualitativeQuestions.isEmpty()) {
        out += QString::fromUtf8("Качественные вопросы\n");
        for (int i = 0; i < listing.QualitativeQuestions.size(); ++i) {
            const auto& item = listing.QualitativeQuestions[i];
            out += QString("  %1. ").arg(i + 1) + linesOf(item.Question).join("\n     ") + "\n";
            out += QString::fromUtf8("     Правильный ответ: ") + linesOf(item.Answer).join("\n     ") + "\n";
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
        questions << QString("{\"number\": %1, \"text\": %2, \"variants\": [%3], \"kind\": \"%4\", "
                             "\"right_count\": %5}")
                         .arg(question.Number)
                         .arg(jsonString(question.Text), variants.join(", "), KindName(question.Kind))
                         .arg(question.Kind == TQuestionKind::SingleAnswer ? 1
                              : question.Kind == TQuestionKind::MultipleAnswers
                                  ? question.RightCount
                                  : int(question.Variants.size()));
    }
    QStringList qualitative;
    for (const auto& item : listing.QualitativeQuestions)
        qualitative << QString("{\"question\": %1, \"answer\": %2}")
                           .arg(jsonString(item.Question), jsonString(item.Answer));
    QStringList warnings;
    for (const QString& warning : listing.Warnings)
        warnings << jsonString(warning);
    // null tells a reader of the JSON that there is no limit, where 0 could be taken for a limit
    // of no minutes. An empty section's first question is null for the same reason.
    const QString timeLimit =
        listing.TimeLimitMinutes > 0 ? QString::number(listing.TimeLimitMinutes) : QStringLiteral("null");
    QStringList pools;
    for (const auto& pool : listing.Pools)
        pools << QString("{\"first_question\": %1, \"questions\": %2, \"draw\": %3, \"asked\": %4}")
                     .arg(pool.FirstQuestion > 0 ? QString::number(pool.FirstQuestion)
                                                 : QStringLiteral("null"))
                     .arg(pool.QuestionCount)
                     .arg(pool.DrawCount)
                     .arg(pool.Asked);
    return QString("{\"questions\": [%1], \"qualitative\": [%2], \"time_limit_minutes\": %3, "
                   "\"warnings\": [%4], \"pools\": [%5], \"questions_per_run\": %6}\n")
        .arg(questions.join(", "), qualitative.join(", "), timeLimit, warnings.join(", "), pools.join(", "))
        .arg(listing.QuestionsPerRun);
}

// The index page builds its links with this function and AnswerPageFileName, so whatever saves the
// pages has to take the names from here too, with the same question number counted from 1.
QString QuestionPageFileName(int number)
{
    return QString("question-%1.htm").arg(number);
}

QString AnswerPageFileName(int number)
{
    return QString("answer-%1.htm").arg(number);
}

namespace {

QString htmlLines(const QString& text)
{
    // Each line is escaped before the <br> tags are added; escaping the joined text would turn the
    // tags themselves into visible text.
    QStringList lines = linesOf(text);
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    return lines.join("<br>\n");
}

} // namespace

// Puts the warnings above the questions, so they are seen before anything else is read. The title,
// the warnings and the document's texts are escaped on their way in, since any of them may hold
// "<" or "&".
QString ListingAsIndexPage(const TTestListing& listing, const QString& title)
{
    QString body = QString("<h1>%1</h1>\n").arg(title.toHtmlEscaped());
    if (listing.TimeLimitMinutes > 0)
        body += QString::fromUtf8("<p>Время на тест: %1 мин.</p>\n").arg(listing.TimeLimitMinutes);
    if (const QStringList lines = PoolLines(listing); !lines.isEmpty()) {
        body += "<p>" + lines.first().toHtmlEscaped() + "</p>\n<ul>\n";
        for (const QString& line : lines.mid(1))
            body += "<li>" + line.toHtmlEscaped() + "</li>\n";
        body += "</ul>\n";
    }
    if (!listing.Warnings.isEmpty()) {
        body += QString::fromUtf8("<div class=\"warnings\"><h2>Предупреждения</h2>\n<ul>\n");
        for (const QString& warning : listing.Warnings)
            body += "<li>" + warning.toHtmlEscaped() + "</li>\n";
        body += "</ul></div>\n";
    }
    for (const auto& question : listing.Questions) {
        // The number is filled in before the text, so a "%1" in the question is not mistaken for a
        // place to fill.
        body += QString::fromUtf8("<h2>Вопрос №%1</h2>\n<p>%2</p>\n<ol>\n")
                    .arg(question.Number)
                    .arg(htmlLines(question.Text));
        for (int v = 0; v < question.Variants.size(); ++v)
            body += v == 0 ? QString::fromUtf8("<li class=\"correct\"><b>%1</b> ✔ правильный</li>\n")
                                 .arg(htmlLines(question.Variants[v]))
                           : QString("<li>%1</li>\n").arg(htmlLines(question.Variants[v]));
        body += QString::fromUtf8("</ol>\n<p><a href=\"%1\">страница вопроса</a> · <a href=\"%2\">правильный "
                                  "ответ</a></p>\n")
                    .arg(QuestionPageFileName(question.Number), AnswerPageFileName(question.Number));
    }
    if (!listing.QualitativeQuestions.isEmpty()) {
        body += QString::fromUtf8("<h2>Качественные вопросы</h2>\n<ol>\n");
        for (const auto& item : listing.QualitativeQuestions)
            body += QString::fromUtf8("<li><p>%1</p><p><i>Правильный ответ:</i> %2</p></li>\n")
                        .arg(htmlLines(item.Question), htmlLines(item.Answer));
        body += "</ol>\n";
    }
    // Title and body go in with one arg() call, which does not look again at what it has inserted:
    // a "%2" in a question stays in the page as text.
    return QString::fromUtf8(
               "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>%1</title>\n"
               "<style>body{font-family:sans-serif;max-width:50em;margin:1em auto}"
               ".warnings{border:2px solid #c60;padding:0 1em;background:#fff4e5}"
               ".correct{color:#060}</style>\n</head>\n<body>\n%2</body></html>\n")
        .arg(title.toHtmlEscaped(), body);
}

// Finds the question that a warning should be shown with, or 0 if it belongs to none. It works on
// the wording of the warnings, so changing "вопрос №" or "В разделе" in the functions above
// without changing the patterns here would detach the warnings from their questions.
int WarningQuestionNumber(const TTestListing& listing, const QString& warning)
{
    // The warnings name a kept question as "вопрос №7" in any case ("вопроса", "вопросе"); a paragraph's
    // number ("Абзац №12") is not a question's.
    static const QRegularExpression question(QString::fromUtf8("[Вв]опрос[а-я]* №(\\d+)"));
    // The first number found decides. A warning on a dropped question names no number for that
    // question itself, so it goes to the question whose last variant took in its text.
    if (const QRegularExpressionMatch match = question.match(warning); match.hasMatch()) {
        const int number = match.captured(1).toInt();
        // The number is checked against the listing, because callers may use it to pick a
        // question; a number too long for an int becomes 0 and is turned away here as well.
        return number >= 1 && number <= listing.Questions.size() ? number : 0;
    }
    // A section's warning goes to the section's first question.
    static const QRegularExpression section(QString::fromUtf8("^В разделе (\\d+)"));
    if (const QRegularExpressionMatch match = section.match(warning); match.hasMatch()) {
        const int pool = match.captured(1).toInt();
        // For an empty section FirstQuestion is 0, so its warning belongs to no question. With a
        // section that starts at №4, a warning on it goes to question 4.
        return pool >= 1 && pool <= listing.Pools.size() ? listing.Pools[pool - 1].FirstQuestion : 0;
    }
    return 0;
}

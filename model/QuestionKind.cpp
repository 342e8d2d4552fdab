// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/QuestionKind.h"

#include <array>

#include <QRegularExpression>

namespace {

// One table ties each question kind to a name and, for kinds that have one, to the marker text
// that announces it in a document. Names are translated both ways from that table, and a marker's
// paragraph is read against it. A marker that has been read can then be checked against the
// question's variants, where matching questions rely on the same pair splitting that yields the
// two sides. Nothing is kept between calls except constant tables and patterns.
struct KindEntry
{
    TQuestionKind Kind;
    const char* Name;
    const QString* Marker;
};

// Built on the first call and shared afterwards. SingleAnswer has a null marker, so code that
// walks the table must test the pointer before using it.
const std::array<KindEntry, 5>& kindEntries()
{
    static const std::array<KindEntry, 5> entries{{
        {TQuestionKind::SingleAnswer, "single", nullptr},
        {TQuestionKind::MultipleAnswers, "multiple", &MultipleAnswersMarker},
        {TQuestionKind::TypedAnswer, "typed", &TypedAnswerMarker},
        {TQuestionKind::Ordering, "ordering", &OrderingMarker},
        {TQuestionKind::Matching, "matching", &MatchingMarker},
    }};
    return entries;
}

} // namespace

// A kind absent from the table falls back to "single", whereas KindOfName reports an unknown name
// as nullopt.
QString KindName(TQuestionKind kind)
{
    for (const KindEntry& entry : kindEntries())
        if (entry.Kind == kind)
            return QString::fromLatin1(entry.Name);
    return QStringLiteral("single");
}

// The comparison is exact and case-sensitive: "typed" is found, "Typed" is not.
std::optional<TQuestionKind> KindOfName(const QString& name)
{
    for (const KindEntry& entry : kindEntries())
        if (name == QLatin1String(entry.Name))
            return entry.Kind;
    return std::nullopt;
}

QString KindCaption(TQuestionKind kind, int32_t rightCount)
{
    switch (kind) {
    case TQuestionKind::SingleAnswer:
        return QString::fromUtf8("один верный ответ");
    case TQuestionKind::MultipleAnswers:
        return QString::fromUtf8("несколько верных ответов: %1").arg(rightCount);
    case TQuestionKind::TypedAnswer:
        return QString::fromUtf8("ответ вписывается");
    case TQuestionKind::Ordering:
        return QString::fromUtf8("расставить по порядку");
    case TQuestionKind::Matching:
        return QString::fromUtf8("сопоставить пары");
    }
    return {};
}

// Returns nullopt when the paragraph begins with no marker. A MultipleAnswers marker without a
// readable count is still returned, with RightCount 0, so the caller can tell the two cases apart.
std::optional<TKindMarker> ReadKindMarker(const QString& paragraph)
{
    const QString text = paragraph.trimmed();
    for (const KindEntry& entry : kindEntries()) {
        if (entry.Marker == nullptr || !text.startsWith(*entry.Marker))
            continue;
        const QString rest = text.mid(entry.Marker->size());
        // "MultipleAnswersX" or "Orderings" is a word of the teacher's, not the marker.
        if (!rest.isEmpty() && (rest[0].isLetterOrNumber() || rest[0] == u'_'))
            continue;
        TKindMarker marker{entry.Kind, 1};
        if (entry.Kind == TQuestionKind::MultipleAnswers) {
            // A whole number, as RandomQuestions takes one: a fraction or a number run into letters is none.
            static const QRegularExpression number(QStringLiteral("^\\s*([0-9]+)(?!\\w|[.,:]\\d)"));
            // After the marker, " 2" gives 2; " 2.5" and " 2x" do not match, and a number too
            // large for int fails toInt, so these all give 0.
            const QRegularExpressionMatch match = number.match(rest);
            bool ok = false;
            const int32_t value = match.hasMatch() ? match.captured(1).toInt(&ok) : 0;
            marker.RightCount = ok && value > 0 ? value : 0;
        }
        return marker;
    }
    return std::nullopt;
}

std::optional<TPairSides> SplitPair(const QString& variant)
{
    const QString text = variant.simplified();
    // A long dash splits wherever it first stands, even without blanks, and is preferred to an
    // earlier hyphen.
    qsizetype at = text.indexOf(QChar(0x2014));
    qsizetype length = 1;
    if (at < 0) {
        // A hyphen or short dash needs blanks on both sides, so "a-b - c" splits into "a-b" and
        // "c".
        static const QRegularExpression spaced(QString::fromUtf8("\\s[-–]\\s"));
        const QRegularExpressionMatch match = spaced.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        at = match.capturedStart();
        length = match.capturedLength();
    }
    TPairSides sides{text.left(at).trimmed(), text.mid(at + length).trimmed()};
    if (sides.Left.isEmpty() || sides.Right.isEmpty())
        return std::nullopt;
    return sides;
}

// Stops at the first variant that breaks the kind's rule and reports its index from 0; -1 means
// that no single variant is to blame.
TKindCheck CheckKind(const TKindMarker& marker, const QStringList& variants)
{
    switch (marker.Kind) {
    case TQuestionKind::MultipleAnswers:
        if (marker.RightCount > variants.size())
            return {TKindUnusable::MoreRightThanVariants, -1};
        break;
    case TQuestionKind::TypedAnswer:
        // Trimming comes first, so line breaks around the answer do not count, only one inside it.
        for (qsizetype v = 0; v < variants.size(); ++v)
            if (variants[v].trimmed().contains(u'\n'))
                return {TKindUnusable::SeveralParagraphs, static_cast<int32_t>(v)};
        break;
    case TQuestionKind::Matching:
        for (qsizetype v = 0; v < variants.size(); ++v)
            if (!SplitPair(variants[v]))
                return {TKindUnusable::NoPairSeparator, static_cast<int32_t>(v)};
        break;
    default:
        break;
    }
    return {};
}

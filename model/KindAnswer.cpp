// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/KindAnswer.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

namespace {

// A number written with `separator` as its decimal separator, a minus or the typographic minus before it.
std::optional<double> readNumber(QString text, QChar separator)
{
    text = text.trimmed();
    text.replace(QChar(0x2212), u'-');
    static const QRegularExpression shape(QStringLiteral("^[-+]?[0-9]+([.,][0-9]+)?$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // With a comma as separator "3.5" is refused here; readEitherNumber then tries it again with
    // the point.
    const QChar other = separator == u',' ? u'.' : u',';
    if (text.contains(other))
        return std::nullopt;
    text.replace(separator, u'.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// With a comma as separator both "3,5" and "3.5" read as 3.5; with a point, "3,5" is no number.
std::optional<double> readEitherNumber(const QString& text, QChar decimalSeparator)
{
    if (const std::optional<double> value = readNumber(text, decimalSeparator))
        return value;
    return readNumber(text, u'.');
}

// An index outside the variants gives an empty text, so callers may pass a learner's pick
// unchecked.
QString variantText(const TQuestion& question, int32_t variant)
{
    return variant >= 0 && variant < static_cast<int32_t>(question.Answers.size())
               ? question.Answers[static_cast<size_t>(variant)].Text
               : QString();
}

QString rightSide(const TQuestion& question, int32_t variant)
{
    const std::optional<TPairSides> sides = SplitPair(variantText(question, variant));
    return sides ? sides->Right : QString();
}

} // namespace

QString ComparableTypedText(const QString& text)
{
    // Lower case comes before the replacement, so that a capital "Ё" is folded too.
    QString folded = text.simplified().toLower();
    folded.replace(QChar(0x0451), QChar(0x0435)); // ё → е
    return folded;
}

std::optional<TAcceptedNumber> ReadAcceptedNumber(const QString& variant, QChar decimalSeparator)
{
    // "3,5 ± 0,1" splits into "3,5 " and " 0,1", and readNumber trims the blanks. Without the sign
    // there is one part and the tolerance stays 0; with two signs the variant is text.
    const QStringList parts = variant.split(QChar(0x00B1)); // ±
    if (parts.size() > 2)
        return std::nullopt;
    const std::optional<double> value = readEitherNumber(parts[0], decimalSeparator);
    if (!value)
        return std::nullopt;
    TAcceptedNumber number{*value, 0.0};
    if (parts.size() == 2) {
        const std::optional<double> tolerance = readEitherNumber(parts[1], decimalSeparator);
        // A sign with no readable tolerance after it, or a negative one, makes the whole variant
        // text, not an exact number.
        if (!tolerance || *tolerance < 0)
            return std::nullopt;
        number.Tolerance = *tolerance;
    }
    return number;
}

bool TypedAnswerAccepted(const QString& typed, const QString& variant, QChar decimalSeparator)
{
    // An empty line is refused before the comparison, so it does not match even an empty variant.
    if (ComparableTypedText(typed).isEmpty())
        return false;
    // Text is compared before numbers: this accepts variants that are not numbers, and a line that
    // repeats a variant together with its "±", which does not read as one number.
    if (ComparableTypedText(typed) == ComparableTypedText(variant))
        return true;
    const std::optional<TAcceptedNumber> accepted = ReadAcceptedNumber(variant, decimalSeparator);
    if (!accepted)
        return false;
    const std::optional<double> value = readEitherNumber(typed, decimalSeparator);
    if (!value)
        return false;
    // The decimal fractions are not exact in binary: "3,6" against "3,5 ± 0,1" is within.
    const double slack = 1e-9 * std::max({1.0, std::fabs(accepted->Value), std::fabs(*value)});
    // For "3,6" against "3,5 ± 0,1" the binary difference comes out slightly above 0.1 and the
    // slack of 3.6e-9 lets it in; "3,61" differs by 0.11 and is refused.
    return std::fabs(*value - accepted->Value) <= accepted->Tolerance + slack;
}

// The order of question.Answers is itself the key: the right variants come first, an ordering is
// written in its right order, and each pair holds its own right side.
bool KindAnswerIsRight(const TQuestion& question, const TKindAnswer& answer, QChar decimalSeparator)
{
    const auto variantCount = static_cast<int32_t>(question.Answers.size());
    switch (question.Kind) {
    case TQuestionKind::SingleAnswer:
        return false;
    case TQuestionKind::MultipleAnswers: {
        // Sorted, with repeats removed, so a variant ticked twice counts once: {1, 0, 1} becomes
        // {0, 1}.
        std::vector<int32_t> ticked = answer.Ticked;
        std::sort(ticked.begin(), ticked.end());
        ticked.erase(std::unique(ticked.begin(), ticked.end()), ticked.end());
        // As the ticks are distinct, the right number of them, all below RightCount, can only be
        // the full right set. With RightCount 2, {0, 2} passes this check and fails the next.
        if (static_cast<int32_t>(ticked.size()) != question.RightCount)
            return false;
        return std::all_of(ticked.begin(), ticked.end(), [&question](int32_t variant) {
            return variant >= 0 && variant < question.RightCount;
        });
    }
    case TQuestionKind::TypedAnswer:
        return std::any_of(question.Answers.begin(), question.Answers.end(), [&](const TAnswer& variant) {
            return TypedAnswerAccepted(answer.Typed, variant.Text, decimalSeparator);
        });
    case TQuestionKind::Ordering:
        // An unfinished order is wrong, and the equal size keeps the indexing below in bounds.
        if (static_cast<int32_t>(answer.Order.size()) != variantCount)
            return false;
        // Texts are compared, not indexes: for the variants "a", "b", "a" the order {2, 1, 0} is
        // right. A negative index is refused first, since its empty text could equal an empty
        // variant.
        for (int32_t place = 0; place < variantCount; ++place)
            if (answer.Order[static_cast<size_t>(place)] < 0 ||
                ComparableTypedText(variantText(question, answer.Order[static_cast<size_t>(place)])) !=
                    ComparableTypedText(variantText(question, place)))
                return false;
        return true;
    case TQuestionKind::Matching:
        if (static_cast<int32_t>(answer.Pairs.size()) != variantCount)
            return false;
        for (int32_t left = 0; left < variantCount; ++left) {
            // Pairs is indexed by left side and holds the variant whose right side was picked; a
            // negative value means nothing picked.
            const int32_t picked = answer.Pairs[static_cast<size_t>(left)];
            if (picked < 0 || ComparableTypedText(rightSide(question, picked)) !=
                                  ComparableTypedText(rightSide(question, left)))
                return false;
        }
        return true;
    }
    return false;
}

TKindAnswer RightKindAnswer(const TQuestion& question)
{
    TKindAnswer answer;
    const auto variantCount = static_cast<int32_t>(question.Answers.size());
    switch (question.Kind) {
    case TQuestionKind::MultipleAnswers:
        // Bounded by both counts, so that no index without a variant is ticked.
        for (int32_t v = 0; v < question.RightCount && v < variantCount; ++v)
            answer.Ticked.push_back(v);
        break;
    case TQuestionKind::TypedAnswer:
        // The first variant stands for all accepted ones. Its text is given as written, tolerance
        // included, and TypedAnswerAccepted takes it by the text comparison.
        if (variantCount > 0)
            answer.Typed = question.Answers.front().Text;
        break;
    case TQuestionKind::Ordering:
        for (int32_t v = 0; v < variantCount; ++v)
            answer.Order.push_back(v);
        break;
    case TQuestionKind::Matching:
        for (int32_t v = 0; v < variantCount; ++v)
            answer.Pairs.push_back(v);
        break;
    case TQuestionKind::SingleAnswer:
        break;
    }
    return answer;
}

QString KindAnswerText(const TQuestion& question, const TKindAnswer& answer)
{
    QStringList parts;
    switch (question.Kind) {
    case TQuestionKind::MultipleAnswers:
        // Listed in the order the answer holds them; unlike KindAnswerIsRight, nothing is sorted
        // or merged here.
        for (int32_t variant : answer.Ticked)
            parts << variantText(question, variant).simplified();
        return parts.isEmpty() ? QString::fromUtf8("(нет ответа)") : parts.join("; ");
    case TQuestionKind::TypedAnswer:
        return answer.Typed.trimmed().isEmpty() ? QString::fromUtf8("(нет ответа)") : answer.Typed.trimmed();
    case TQuestionKind::Ordering:
        for (int32_t variant : answer.Order)
            parts << variantText(question, variant).simplified();
        return parts.isEmpty() ? QString::fromUtf8("(нет ответа)") : parts.join(" → ");
    case TQuestionKind::Matching:
        // Goes over the pairs given, not the variants. A pair without a pick shows "?", so an
        // answer of unpicked pairs is still listed pair by pair, and only an empty list reads as
        // no answer.
        for (size_t left = 0; left < answer.Pairs.size(); ++left) {
            const std::optional<TPairSides> sides =
                SplitPair(variantText(question, static_cast<int32_t>(left)));
            const QString picked =
                answer.Pairs[left] < 0 ? QStringLiteral("?") : rightSide(question, answer.Pairs[left]);
            parts << (sides ? sides->Left : QString()) + QString::fromUtf8(" — ") + picked;
        }
        return parts.isEmpty() ? QString::fromUtf8("(нет ответа)") : parts.join("; ");
    case TQuestionKind::SingleAnswer:
        break;
    }
    return {};
}

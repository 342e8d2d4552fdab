// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/KindPages.h"

#include <QCoreApplication>

// Turns a question into the page pieces that depend on its kind: the variants under the question,
// and the right answers on the answer's page. The functions here build only word ranges with
// separators; the copying is left to the page builder, which puts the question's own piece in
// front. The question page follows the shuffled order, whereas the answer's page reads Answers
// from the front, in document order.
std::vector<TPagePiece> KindVariantPieces(const TQuestion& question, const std::vector<int32_t>& variantOrder)
{
    std::vector<TPagePiece> pieces;
    if (question.Kind == TQuestionKind::TypedAnswer || question.Kind == TQuestionKind::Matching)
        return pieces;
    // The number shown is the place in the shuffle, and the text comes from the index stored
    // there: for variantOrder {2, 0, 1} the page reads 1) Answers[2], 2) Answers[0], 3)
    // Answers[1].
    for (size_t position = 0; position < variantOrder.size(); ++position)
        pieces.push_back(VariantPiece(static_cast<int32_t>(position) + 1,
                                      question.Answers.at(static_cast<size_t>(variantOrder[position]))));
    return pieces;
}

QString CorrectAnswerCaption(const TQuestion& question)
{
    switch (question.Kind) {
    case TQuestionKind::MultipleAnswers:
        return QCoreApplication::translate("KindPages", "Правильные ответы:");
    case TQuestionKind::TypedAnswer:
        return question.Answers.size() > 1 ? QCoreApplication::translate("KindPages", "Принимаются ответы:")
                                           : QCoreApplication::translate("TestForm", "Правильный ответ:");
    case TQuestionKind::Ordering:
        return QCoreApplication::translate("KindPages", "Правильный порядок:");
    case TQuestionKind::Matching:
        return QCoreApplication::translate("KindPages", "Правильные пары:");
    case TQuestionKind::SingleAnswer:
        break;
    }
    return QCoreApplication::translate("TestForm", "Правильный ответ:");
}

std::vector<TPagePiece> KindCorrectAnswerPieces(const TQuestion& question)
{
    // How many answers to take from the front: with five answers and RightCount 2, MultipleAnswers
    // shows Answers[0] and Answers[1].
    size_t shown = 1;
    if (question.Kind == TQuestionKind::MultipleAnswers)
        shown = static_cast<size_t>(question.RightCount);
    else if (question.Kind != TQuestionKind::SingleAnswer)
        shown = question.Answers.size();
    std::vector<TPagePiece> pieces;
    // The second bound holds shown to the answers there are; with no answers the list stays empty,
    // caption included.
    for (size_t v = 0; v < shown && v < question.Answers.size(); ++v) {
        const TAnswer& answer = question.Answers[v];
        if (v == 0)
            // The single answer's page as it always was: the caption, then the correct variant.
            pieces.push_back(TPagePiece{answer.FirstWord, answer.LastWord,
                                        "\r " + CorrectAnswerCaption(question) + "\r ", true,
                                        answer.ContentInMarkerWord});
        else
            pieces.push_back(TPagePiece{answer.FirstWord, answer.LastWord, QStringLiteral("\r "), true,
                                        answer.ContentInMarkerWord});
    }
    return pieces;
}

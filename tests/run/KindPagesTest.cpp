// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QStringList>

#include "run/PageBuilder.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordedTestDocument.h"

namespace {

// Each piece as "separator|first-last".
QString describe(const std::vector<TPagePiece>& pieces)
{
    // Paragraph breaks are turned into "/" so that the expected strings below stay on one line. A
    // piece whose separator is "\r 1) " and whose words run from 5 to 7 comes out as "/ 1) |5-7".
    QStringList described;
    for (const TPagePiece& piece : pieces)
        described << QString(piece.Separator).replace('\r', '/') + "|" + QString::number(piece.FirstWord) +
                         "-" + QString::number(piece.LastWord);
    return described.join("; ");
}

TEST(KindPages, EachKindShowsWhatItsAnswerNeedsAndItsCorrectAnswerFromTheDocument)
{
    const RecordedTestDocument document(1, 0);
    const TQuestion& recorded = document.test.Questions.at(0);
    // Takes an index into the recorded answers, so it counts in document order, whatever order a
    // page shows them in.
    const auto range = [&](size_t v) {
        return QString("%1-%2").arg(recorded.Answers[v].FirstWord).arg(recorded.Answers[v].LastWord);
    };
    const QString question = QString("/ |%1-%2").arg(recorded.FirstWord).arg(recorded.LastWord);
    // Matches the order {2, 0, 1} passed below: place 1 shows answer 2, place 2 answer 0 and place
    // 3 answer 1. Change both together.
    const QString shuffled = QString("; / 1) |%1; / 2) |%2; / 3) |%3").arg(range(2), range(0), range(1));
    struct Case
    {
        TQuestionKind kind;
        // How many answers, from the first, are right. With 2, the answer page is expected to list
        // answers 0 and 1 and leave out 2.
        int32_t rightCount;
        QString questionPage;
        QString answerPage;
    };
    const Case cases[] = {
        {TQuestionKind::SingleAnswer, 1, question + shuffled,
         question + QString::fromUtf8("; / Правильный ответ:/ |") + range(0)},
        {TQuestionKind::MultipleAnswers, 2, question + shuffled,
         question + QString::fromUtf8("; / Правильные ответы:/ |") + range(0) + "; / |" + range(1)},
        {TQuestionKind::TypedAnswer, 1, question,
         question + QString::fromUtf8("; / Принимаются ответы:/ |") + range(0) + "; / |" + range(1) +
             "; / |" + range(2)},
        {TQuestionKind::Ordering, 1, question + shuffled,
         question + QString::fromUtf8("; / Правильный порядок:/ |") + range(0) + "; / |" + range(1) +
             "; / |" + range(2)},
        {TQuestionKind::Matching, 1, question,
         question + QString::fromUtf8("; / Правильные пары:/ |") + range(0) + "; / |" + range(1) + "; / |" +
             range(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KindName(c.kind).toStdString());
        // A fresh copy for each case, so the kind and count set for one don't reach the next.
        TQuestion kinded = recorded;
        kinded.Kind = c.kind;
        kinded.RightCount = c.rightCount;
        // Typed and matching questions get the order too, but their page is expected to hold the
        // question's words alone.
        EXPECT_EQ(describe(QuestionPagePieces(kinded, {2, 0, 1})), c.questionPage);
        // No order is passed here: the answers are expected in document order, even for a page
        // that was shuffled.
        EXPECT_EQ(describe(CorrectAnswerPagePieces(kinded)), c.answerPage);
    }
}

} // namespace

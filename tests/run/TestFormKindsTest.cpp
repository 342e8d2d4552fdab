// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/TestFormFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "run/KindAnswerBox.h"

// The questions of the other kinds answered in the test window by keys and the mouse.
namespace {

using namespace testform;

// Question 1 of several right variants (its first two), 2 typed, 3 in order, 4 of pairs.
TestDocument kindsDocument()
{
    TestDocument document(4, 0);
    const TQuestionKind kinds[] = {TQuestionKind::MultipleAnswers, TQuestionKind::TypedAnswer,
                                   TQuestionKind::Ordering, TQuestionKind::Matching};
    for (size_t q = 0; q < 4; ++q) {
        TQuestion& question = document.test.Questions[q];
        question.Kind = kinds[q];
        // The right variants come first in the document: the first two for several answers, the
        // first alone otherwise.
        question.RightCount = question.Kind == TQuestionKind::MultipleAnswers ? 2 : 1;
        // One text of a matching question holds both halves of its pair, so the right partner of a
        // left side has the same number as that side.
        const QStringList texts =
            question.Kind == TQuestionKind::Matching
                ? QStringList{QString::fromUtf8("Франция — Париж"), QString::fromUtf8("Италия — Рим"),
                              QString::fromUtf8("Испания — Мадрид")}
                : QStringList{QString("Истина%1").arg(q + 1), QString::fromUtf8("Ложь%1а").arg(q + 1),
                              QString::fromUtf8("Ложь%1б").arg(q + 1)};
        // The texts are given by position, so a question may have no more than the three answers
        // listed above.
        for (size_t v = 0; v < question.Answers.size(); ++v)
            question.Answers[v].Text = texts[static_cast<qsizetype>(v)];
    }
    return document;
}

struct KindsFixture : TestFormFixture
{
    void SetUp() override
    {
        TestFormFixture::SetUp();
        load(kindsDocument());
    }

    TKindAnswerBox* box() const { return form->KindAnswerBox; }
    const TQuestion& current() const
    {
        // Reads the question anew on each call, so it follows the run as it moves on; at() throws
        // if the index is out of range.
        return program.State.Test.Questions.at(static_cast<size_t>(program.State.CurrentQuestion));
    }

    // The order list's rows put into the document's order with Ctrl+Up on the selected row.
    void putInOrder()
    {
        // Works like a selection sort: rows above the target are already right, and the wanted one
        // is carried up to it. From 2, 0, 1 one step gives 0, 2, 1 and another gives 0, 1, 2.
        // Every number from 0 up must stand in some row, as the search has no other end.
        QListWidget* list = box()->OrderList();
        for (int target = 0; target < list->count(); ++target) {
            int row = 0;
            while (list->item(row)->data(Qt::UserRole).toInt() != target)
                ++row;
            list->setCurrentRow(row);
            // The row is selected once, so these repeated keys rely on the selection moving along
            // with the row. A row already in place gets no key at all.
            for (; row > target; --row)
                testsupport::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
        }
    }
};

TEST_F(KindsFixture, EachKindIsAnsweredInItsOwnControlsAndScoredAsAPick)
{
    begin();
    std::set<TQuestionKind> answered;
    // Each turn answers one question to the end, whatever its kind, and then goes on. The set
    // collects the kinds met, so that the test can tell that none was left out.
    for (int asked = 0; asked < 4; ++asked) {
        const TQuestion& question = current();
        SCOPED_TRACE(KindName(question.Kind).toStdString());
        ASSERT_FALSE(box()->isHidden());
        ASSERT_TRUE(form->RadioGroupVariants->isHidden());
        ASSERT_TRUE(box()->Answering());
        switch (question.Kind) {
        case TQuestionKind::MultipleAnswers: {
            // The keys toggle: the wrong one ticked and unticked again, then the two right ones, then Enter.
            const int wrong = positionShowing(QString::fromUtf8("Ложь1б"));
            press(numberKey(wrong));
            EXPECT_TRUE(box()->CheckBoxes()[static_cast<size_t>(wrong)]->isChecked());
            press(numberKey(wrong));
            EXPECT_FALSE(box()->CheckBoxes()[static_cast<size_t>(wrong)]->isChecked());
            press(numberKey(positionShowing("Истина1")));
            press(numberKey(positionShowing(QString::fromUtf8("Ложь1а"))));
            press(Qt::Key_Return);
            // The two ticks and Enter make a single pick, worth 0,75 here: 2,00 becomes 2,75 and
            // one question of four is done.
            EXPECT_EQ(labels(), "2,00 + 0,75 = |2,75|1 из 4");
            break;
        }
        case TQuestionKind::TypedAnswer: {
            EXPECT_TRUE(shownLines(form->WebBrowser1).filter("Истина2").isEmpty())
                << "the accepted answer is not on the page";
            box()->TypedLine()->setFocus();
            testsupport::typeText(box()->TypedLine(), QString::fromUtf8("Лондон 2"));
            EXPECT_EQ(box()->TypedLine()->text(), QString::fromUtf8("Лондон 2")) << "digits and blanks typed";
            {
                ModalAnswers answers;
                answers.expect("Ошибка", RetryQuestion).click(QString::fromUtf8("Да"));
                // Enter in the line hands in the typed text. A wrong one opens the same retry
                // dialog as a wrong variant does.
                testsupport::keyClick(box()->TypedLine(), Qt::Key_Return);
                ASSERT_TRUE(answers.waitUntilAnswered());
            }
            EXPECT_EQ(box()->TypedLine()->text(), QString::fromUtf8("Лондон 2"))
                << "kept for the learner to change";
            EXPECT_EQ(current().AttemptState, asRetryingNow);
            box()->TypedLine()->clear();
            // Capitals and blanks around the word must not matter: this text has to be accepted
            // for "Истина2".
            testsupport::typeText(box()->TypedLine(), " ИСТИНА2 ");
            testsupport::mouseClick(box()->ButtonAnswer());
            EXPECT_EQ(form->LabelProgress->Caption(), "2 из 4");
            break;
        }
        case TQuestionKind::Ordering:
            putInOrder();
            testsupport::mouseClick(box()->ButtonAnswer());
            EXPECT_EQ(current().AttemptState, asRightAtFirstAttempt);
            break;
        case TQuestionKind::Matching: {
            // A wrong pair, "Нет": the correct answer's page, and the question comes again.
            ModalAnswers answers;
            answers.expect("Ошибка", RetryQuestion).click(QString::fromUtf8("Нет"));
            // The lists are handed in untouched, which counts as a wrong answer.
            testsupport::mouseClick(box()->ButtonAnswer());
            ASSERT_TRUE(answers.waitUntilAnswered());
            ASSERT_TRUE(testsupport::waitUntil([this] { return form->BitBtnNext->isEnabled(); }, "Далее"));
            EXPECT_EQ(current().AttemptState, asAnswerShown);
            EXPECT_FALSE(box()->Answering());
            clickNext();
            // The combo boxes may be set only once the question is back and takes answers again.
            ASSERT_TRUE(testsupport::waitUntil([this] { return box()->Answering(); }, "the question again"));
            for (size_t left = 0; left < box()->PairCombos().size(); ++left) {
                QComboBox* combo = box()->PairCombos()[left];
                // The choices need not stand in document order, so the one whose data equals the
                // left side's number is looked up, not assumed to be at that index.
                combo->setCurrentIndex(combo->findData(static_cast<int>(left)));
            }
            testsupport::mouseClick(box()->ButtonAnswer());
            break;
        }
        // The document has no question of this kind; the case only completes the switch.
        case TQuestionKind::SingleAnswer:
            break;
        }
        ASSERT_TRUE(testsupport::waitUntil([this] { return form->BitBtnNext->isEnabled(); }, "Далее"));
        EXPECT_TRUE(current().Answered) << "the right answer counted";
        answered.insert(current().Kind);
        if (asked < 3) {
            clickNext();
            continue;
        }
        // The last one: the report, and the next learner's sign-in, which nobody answers here.
        ModalAnswers answers;
        answers.expect(SignIn, NamePrompt).click(QString::fromUtf8("Отмена"));
        clickNext();
        ASSERT_TRUE(answers.waitUntilAnswered());
    }
    // Four turns and four different kinds: each kind was met exactly once.
    EXPECT_EQ(answered.size(), 4u);
    // The cancelled sign-in leaves no record of its own, so only the finished run has one.
    ASSERT_EQ(writtenRecords().size(), 1);
}

} // namespace

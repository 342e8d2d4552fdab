// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RecordedTestDocument.h"

// Builds the words of a test document and the model that points into them in one pass. add()
// returns the list's new size, which is the 1-based number of the word just added, so words have
// to be added in reading order.
int32_t RecordedTestDocument::add(const QString& word)
{
    words << word;
    return static_cast<int32_t>(words.size());
}

RecordedTestDocument::RecordedTestDocument(int questions, int qualitativeItems)
{
    test.BeginWord = add("TestBegin\r");
    // A question takes eight words: its marker and text, then three pairs of marker and variant.
    // TestBegin is word 1, so question 1 spans words 2 to 9 and question 2 starts at 10.
    for (int q = 1; q <= questions; ++q) {
        TQuestion question;
        question.FirstWord = add("!!");
        question.LastWord = add(QString("Вопрос%1\r").arg(q));
        for (const QString& variant :
             {QString("Истина%1").arg(q), QString("Ложь%1а").arg(q), QString("Ложь%1б").arg(q)}) {
            TAnswer answer;
            answer.FirstWord = add("**");
            answer.LastWord = add(variant + "\r");
            question.Answers.push_back(answer);
        }
        test.Questions.push_back(question);
    }
    test.EndWord = add("TestEnd\r");
    if (qualitativeItems == 0)
        return;
    qualitative.Present = true;
    qualitative.BeginWord = add("QuestionsBegin\r");
    for (int k = 1; k <= qualitativeItems; ++k) {
        TAdditionalQuestion item;
        item.QuestionFirst = add("!!");
        item.QuestionLast = add(QString("Теория%1\r").arg(k));
        item.AnswerFirst = add("**");
        item.AnswerLast = add(QString("Ответ%1\r").arg(k));
        qualitative.Items.push_back(item);
    }
    qualitative.EndWord = add("QuestionsEnd");
}

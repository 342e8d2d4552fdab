// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// A test whose markers are followed by a sign, a bracket, quotes, a digit, a letter or a blank, with markers
// inside a word and a word holding both markers, in every format the program reads: the word processor's
// word breaking runs a sign on into the marker's word ("**−" of "**−2"), and the sign is the teacher's text.
namespace testsupport {

inline const QStringList MarkerCaseFormats{".doc", ".docx", ".odt", ".fodt", ".rtf"};

inline QStringList markerCaseParagraphs()
{
    return QString::fromUtf8("TestBegin\n"
                             "!!Чему равно 1 − 3?\n"
                             "**−2\n"
                             "**2\n"
                             "**+5\n"
                             "**-3\n"
                             "!!«Евгений Онегин» написал\n"
                             "**«Пушкин»\n"
                             "** Лермонтов\n"
                             "**(a + b)\n"
                             "!! Сколько будет 2 + 2?\n"
                             "**4\n"
                             "**пять x**y\n"
                             "(**−1\n"
                             "!!**−7\n"
                             "**7\n"
                             "TestEnd\n"
                             "QuestionsBegin\n"
                             "!!«Почему лёд не тонет?»\n"
                             "**(плотность льда меньше)\n"
                             "QuestionsEnd")
        .split(u'\n');
}

// What the learner and the teacher see of each question of markerCaseParagraphs: its text and its variants
// in the document's order. The letters before a marker inside a word stay with the range before it, and a
// word holding both markers leaves its question without text.
struct MarkerCaseQuestion
{
    QString Text;
    QStringList Variants;
};

inline std::vector<MarkerCaseQuestion> markerCaseQuestions()
{
    return {
        {QString::fromUtf8("Чему равно 1 − 3?"), QString::fromUtf8("−2|2|+5|-3").split(u'|')},
        {QString::fromUtf8("«Евгений Онегин» написал"),
         QString::fromUtf8("«Пушкин»|Лермонтов|(a + b)").split(u'|')},
        {QString::fromUtf8("Сколько будет 2 + 2?"), QString::fromUtf8("4|пять x|y|−1").split(u'|')},
        {QString(), QString::fromUtf8("−7|7").split(u'|')},
    };
}

inline const QString MarkerCaseQualitativeQuestion = QString::fromUtf8("«Почему лёд не тонет?»");
inline const QString MarkerCaseModelAnswer = QString::fromUtf8("(плотность льда меньше)");

} // namespace testsupport

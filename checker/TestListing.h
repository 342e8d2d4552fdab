// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "docserver/WordUnit.h"
#include "model/Loader.h"
#include "model/TestModel.h"

// What the program will make of a test document, as plain text for the teacher.
struct TTestListing
{
    struct Question
    {
        int Number = 0;
        QString Text;
        QStringList Variants; // the correct one first; "\n" between the paragraphs of one
        TQuestionKind Kind = TQuestionKind::SingleAnswer;
        int RightCount = 1; // of a MultipleAnswers question: the first RightCount variants are right
    };
    struct Qualitative
    {
        QString Question;
        QString Answer;
    };
    // A section of questions drawn at random: "RandomQuestions N" up to the next one or TestEnd.
    struct Pool
    {
        int FirstQuestion = 0; // number, from 1; 0 for a section with no question
        int QuestionCount = 0;
        int DrawCount = 0; // as written
        int Asked = 0;     // what a run asks of it: DrawCount, or the whole section when it has fewer
    };
    QList<Question> Questions;
    QList<Qualitative> QualitativeQuestions;
    int TimeLimitMinutes = 0; // 0: no time limit
    QList<Pool> Pools;
    int QuestionsPerRun = 0;
    QStringList Warnings;
};

// Opens the loaded document again and reads the plain text of every range and takes the time limit; also
// turns the loader's remarks into warnings that say where the document goes wrong, and warns of kept
// questions that a learner could not make sense of (no text, an empty variant, variants alike), that
// recorded changes were read as accepted, that the file holds equations the office did not load, and of
// each picture that the file links to rather than holds.
TTestListing ListTest(TWordApplication& wordApp, const QString& fileName, const QString& password,
                      const TTest& test, const TAdditionalQuestions& additionalQuestions,
                      const TLoadRemarks& remarks);

// The plain text of the content of a range (from its marker word's last `contentInMarkerWord` characters to
// its last word, see ContentPositions), paragraph marks as "\n", written as ListedText writes it, white space
// at both ends removed.
QString RangeText(TWordApplication& wordApp, int32_t markerWord, int32_t contentInMarkerWord,
                  int32_t lastWord);

// `text` with its superscripts and subscripts written in Unicode's raised and lowered characters ("c²",
// "a₁"), or after "^" and "_" where a stretch holds a character that has none ("10^(-3)", "x_max").
QString ScriptedText(const QString& text, const std::vector<TScriptStretch>& scripts);

// A formula as the listing writes it, so that the teacher reads it as one: its text in the formula
// editor's language between "[формула: " and "]" ("[формула: x^2 + 1]"), on one line, the braces around a
// single name or number, empty braces, font sizes, italics and the quotes around text left out ("{x} ^ {2}",
// as a Word equation comes, reads "x ^ 2"); "[формула]" for one whose text the document does not keep.
QString FormulaText(const QString& starMath);

// A selection's plain text as the listing shows it: its superscripts and subscripts as ScriptedText writes
// them, each formula of `layout` as FormulaText writes it where it stands, and each row of a table on a line
// of its own, its cells joined by " | " and the paragraphs of a cell by a blank.
QString ListedText(const QString& text, const std::vector<TScriptStretch>& scripts,
                   const TSelectionLayout& layout);

// What a teacher needs to mend a document that the loader rejected as holding no questions: which marker
// of the test block is missing or where the two stand, the paragraphs that look like the marker meant, or
// that no question has two variants.
QStringList NoQuestionsReasons(const TTest& test, const TLoadRemarks& remarks);

// How a run of a test with pools picks its questions: "Вопросы выбираются случайно: каждый слушатель
// получит 8 вопросов из 20.", then the questions always asked, then a line per section ("Раздел 1: 3 из 8
// вопросов"); nothing for a test without pools.
QStringList PoolLines(const TTestListing& listing);

// The number of the question that `warning` (one of listing.Warnings) is about, for the teacher to go to
// it: the question it names, or a section's first question; 0 for a warning about the whole document.
int WarningQuestionNumber(const TTestListing& listing, const QString& warning);

QString ListingAsText(const TTestListing& listing);
QString ListingAsJson(const TTestListing& listing);

// The file names of question `number`'s page and of its correct-answer page in a folder of previews.
QString QuestionPageFileName(int number);
QString AnswerPageFileName(int number);
// The index of a folder of previews, titled `title`: the warnings first, then every question with its
// variants, the correct one marked, and links to its two pages.
QString ListingAsIndexPage(const TTestListing& listing, const QString& title);

// With the number of equations in the file, then the number loaded.
inline const QString LostEquationsWarning = QString::fromUtf8(
    "формул в документе: %1, а LibreOffice прочитал из них %2; остальных ученик не увидит. Обычно это "
    "значит, что не установлен модуль формул LibreOffice (пакет libreoffice-math)");
// With the picture's name, then its address.
inline const QString LinkedPictureWarning =
    QString::fromUtf8("Рисунок «%1» связан с внешним адресом «%2» и не будет показан: ученик увидит на его "
                      "месте рамку с именем рисунка. Вставьте рисунок в документ без связи.");
inline const QString UnacceptedRevisionsWarning =
    QString::fromUtf8("в документе есть непринятые исправления; они учтены как принятые");

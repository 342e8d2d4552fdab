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
        QStringList Variants; // the correct one first
    };
    struct Qualitative
    {
        QString Question;
        QString Answer;
    };
    QList<Question> Questions;
    QList<Qualitative> QualitativeQuestions;
    int TimeLimitMinutes = 0; // 0: no time limit
    QStringList Warnings;
};

// Opens the loaded document again and reads the plain text of every range and takes the time limit; also
// turns the loader's remarks into warnings that say where the document goes wrong, and warns of kept
// questions that a learner could not make sense of (no text, an empty variant, variants alike), and that
// recorded changes were read as accepted.
TTestListing ListTest(TWordApplication& wordApp, const QString& fileName, const QString& password,
                      const TTest& test, const TAdditionalQuestions& additionalQuestions,
                      const TLoadRemarks& remarks);

// The plain text of the content of a range (the word after the marker to the last word), paragraph marks
// as "\n", white space at both ends removed.
QString RangeText(TWordApplication& wordApp, int32_t markerWord, int32_t lastWord);

QString ListingAsText(const TTestListing& listing);
QString ListingAsJson(const TTestListing& listing);

inline const QString UnacceptedRevisionsWarning =
    QString::fromUtf8("в документе есть непринятые исправления; они учтены как принятые");

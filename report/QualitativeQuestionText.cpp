#include "report/QualitativeQuestionText.h"

#include <algorithm>

const TAdditionalQuestion* QualitativeItemAt(const TAdditionalQuestions& questions, int32_t index)
{
    if (!questions.Present || index < 0 || static_cast<size_t>(index) >= questions.Items.size())
        return nullptr;
    return &questions.Items[static_cast<size_t>(index)];
}

QString ReadQualitativeQuestionText(TWordApplication& wordApp, const QString& fileName,
                                    const QString& password, const TAdditionalQuestion& item)
{
    wordApp.DocumentsOpenOld(fileName, password);
    const int32_t end = wordApp.WordsItem(item.QuestionLast).End;
    const int32_t start = wordApp.WordsItem(item.QuestionFirst + 1).Start;
    // A marker word holding both "!!" and "**" leaves the question empty, its last word before its first:
    // select nothing rather than a reversed stretch that would take in the marker.
    wordApp.SelectionSetRange(start, std::max(start, end));
    const QString text = wordApp.SelectionText();
    wordApp.ActiveDocumentClose(false);
    wordApp.SetVisible(false);
    return text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/QualitativeQuestionText.h"

#include "model/RangeContent.h"

// Finds a test's qualitative item by its index and reads the item's question out of the test
// document. The pointer returned leads into the caller's `questions`, so it must not outlive them
// or a change of their Items.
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
    const TContentPositions content =
        ContentPositions(wordApp, item.QuestionFirst, item.QuestionContentInMarkerWord, item.QuestionLast);
    // The positions hold for the document just opened, and the selected text must be fetched
    // before that document is closed.
    wordApp.SelectionSetRange(content.Start, content.End);
    QString text = wordApp.SelectionText();
    wordApp.ActiveDocumentClose(false);
    wordApp.SetVisible(false);
    return text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "model/TestModel.h"

// A test document of the recording server: each question's text is "Вопрос<n>", its correct variant
// "Истина<n>" and its wrong ones "Ложь<n>а", "Ложь<n>б"; the qualitative block holds "Теория<k>" with the
// model answers "Ответ<k>".
struct RecordedTestDocument
{
    QStringList words;
    TTest test;
    TAdditionalQuestions qualitative;

    RecordedTestDocument(int questions, int qualitativeItems);

private:
    int32_t add(const QString& word);
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// A page and the office's own HTML export of the same document, compared as the learner reads them: word
// by word, pictures as words of their own.
namespace testsupport {

// What the view shows of `html`, pictures as U+FFFC, split at blanks.
QStringList shownWords(const QString& html);
// The same of an HTML file.
QStringList shownWordsOfFile(const QString& htmlFile);

// The words of each question and of its variants, between the markers of the office's export.
struct ExportedQuestion
{
    QStringList words;
    std::vector<QStringList> variants;
};
std::vector<ExportedQuestion> exportedQuestions(const QStringList& words);

// The footnotes that the office's export writes at the end of `html`, in their order, each as the words
// shown, led by its mark as a word of its own, as a page writes a note under its piece.
std::vector<QStringList> exportedFootnotes(const QString& html);

} // namespace testsupport

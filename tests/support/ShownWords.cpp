// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ShownWords.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

namespace testsupport {

// Reduces HTML to the words a reader would see: QTextDocument drops the markup, and its plain text
// is split at white space. The footnote reader sends each note through the same function, while
// exportedQuestions expects a list already split this way and groups it by its marker words.
QStringList shownWords(const QString& html)
{
    QTextDocument shown;
    shown.setHtml(html);
    QString text = shown.toPlainText();
    // A picture beside a word is a word of its own on both sides.
    text.replace(QChar(0xFFFC), QStringLiteral(" \uFFFC "));
    return text.simplified().split(u' ', Qt::SkipEmptyParts);
}

// A file that cannot be opened gives an empty list, just as a blank page does.
QStringList shownWordsOfFile(const QString& htmlFile)
{
    QFile file(htmlFile);
    return file.open(QIODevice::ReadOnly) ? shownWords(QString::fromUtf8(file.readAll())) : QStringList();
}

std::vector<ExportedQuestion> exportedQuestions(const QStringList& words)
{
    std::vector<ExportedQuestion> questions;
    // Points at the list that takes the next word, and is set anew after each emplace_back because
    // growing a vector moves its elements. "TestBegin !! a b ** c TestEnd" gives one question with
    // words a, b and one variant with c; words before the first "!!" are dropped.
    QStringList* into = nullptr;
    bool inTest = false;
    for (const QString& word : words) {
        if (word == "TestBegin") {
            inTest = true;
        } else if (!inTest) {
            continue;
        } else if (word == "TestEnd") {
            break;
        } else if (word == "!!") {
            questions.emplace_back();
            into = &questions.back().words;
        } else if (word == "**" && !questions.empty()) {
            questions.back().variants.emplace_back();
            into = &questions.back().variants.back();
        } else if (into) {
            *into << word;
        }
    }
    return questions;
}

std::vector<QStringList> exportedFootnotes(const QString& html)
{
    static const QRegularExpression note("<div id=\"sdfootnote\\d+\">(.*?)</div>",
                                         QRegularExpression::DotMatchesEverythingOption);
    // The export writes the mark as a link back to the citation, right against the note's first word.
    static const QRegularExpression mark("<a class=\"sdfootnotesym\"[^>]*>([^<]*)</a>");
    std::vector<QStringList> notes;
    for (const QRegularExpressionMatch& found : note.globalMatch(html)) {
        QString content = found.captured(1);
        const QRegularExpressionMatch symbol = mark.match(content);
        QStringList words;
        if (symbol.hasMatch()) {
            words << symbol.captured(1);
            // Cut out before the split, or mark "1" and first word "See" would come out as "1See".
            content.remove(symbol.capturedStart(), symbol.capturedLength());
        }
        notes.push_back(words + shownWords(content));
    }
    return notes;
}

} // namespace testsupport

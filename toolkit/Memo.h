// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

// A multi-line text. Its lines are those of the text, where a carriage return and line feed, a lone
// carriage return or a lone line feed ends one; a line break at the very end opens no further line.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TMemo(QWidget* parent, const QString& name = {});

    // On by default: long lines wrap at the memo's width. Read-only is QPlainTextEdit's (setReadOnly).
    void SetWordWrap(bool wrap);
    bool WordWrap() const;

    QStringList Lines() const;
    // Every line followed by a line break, as lines added one by one leave the text.
    void SetLines(const QStringList& lines);
    void LinesClear();
    void LinesAdd(const QString& line);

    // The whole text with a carriage return and line feed between lines.
    QString Text() const;
    void SetText(const QString& text);
};

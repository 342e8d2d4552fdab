// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Memo.h"

namespace {

// Keeps the widget's text with bare line feeds and converts at its edges: incoming breaks are
// reduced to line feeds, and the whole text is read back with CR LF. The list methods work on that
// same text, so no separate list can drift from it.
QString withLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

} // namespace

TMemo::TMemo(QWidget* parent, const QString& name) : QPlainTextEdit(parent)
{
    setObjectName(name);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void TMemo::SetWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

bool TMemo::WordWrap() const
{
    return lineWrapMode() != QPlainTextEdit::NoWrap;
}

QStringList TMemo::Lines() const
{
    const QString text = toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QChar('\n'));
    // A final break ends a line, so "a\n" gives one line; only one empty piece is dropped, and
    // "a\n\n" still gives "a" and "".
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TMemo::SetLines(const QStringList& lines)
{
    QString text = withLineFeeds(lines.join(QChar('\n')));
    if (!lines.isEmpty())
        text += QChar('\n');
    setPlainText(text);
}

void TMemo::LinesClear()
{
    clear();
}

void TMemo::LinesAdd(const QString& line)
{
    SetLines(Lines() << line);
}

QString TMemo::Text() const
{
    QString text = toPlainText();
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return text;
}

void TMemo::SetText(const QString& text)
{
    setPlainText(withLineFeeds(text));
}

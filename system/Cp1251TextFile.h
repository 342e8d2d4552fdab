// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "system/AtomicFile.h"

// Text files in the Windows-1251 code page with CR LF line ends: the pages and reports that the program
// writes for the learner's browser.

// What becomes of a character that Windows-1251 cannot hold.
enum class TUnencodable
{
    // Written as an HTML numeric character reference of its code point ("&#9731;"), so that a page still
    // shows it; a lone surrogate, which names no character, as "&#65533;".
    HtmlCharacterReference,
    // std::runtime_error naming the character.
    Fail,
};

QByteArray encodeCp1251(const QString& text, TUnencodable unencodable);

// Every line followed by CR LF, the last one included; a line break inside a line (CR LF, lone CR, lone LF)
// becomes CR LF as well. Replaces the file. The content goes to a temporary file beside it first and is
// renamed into place, so a failed write never leaves half a file and never harms the file it would
// replace. Throws std::runtime_error with a Russian message naming the file when it cannot be written.
void writeCp1251Lines(const QString& path, const QStringList& lines, TUnencodable unencodable);

// The text split at every line break (CR LF, lone CR, lone LF), each line written as by writeCp1251Lines.
// A break at the very end closes the last line rather than opening an empty one: "a\nb\n" and "a\nb" give
// the same two lines, "" gives an empty file.
void writeCp1251Text(const QString& path, const QString& text, TUnencodable unencodable);

// As writeCp1251Text, but never replaces anything: returns false, writing nothing, when `path` already
// exists. The check and the placing of the file are one step, so two writers cannot both win one name.
bool writeNewCp1251Text(const QString& path, const QString& text, TUnencodable unencodable,
                        const TFileCalls& calls = SystemFileCalls());

// The bytes writeCp1251Text would write for `text` (`path` names the file in an error).
QByteArray cp1251TextFileContent(const QString& path, const QString& text, TUnencodable unencodable);

// The lines of `text` as writeCp1251Text splits it.
QStringList splitCp1251TextLines(const QString& text);

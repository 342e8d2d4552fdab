// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "system/Error.h"

// Why the file at `nativePath` (its bytes, as the system names it: a name unpacked from an archive in
// another encoding stays as it is) cannot be a test document, as a failure whose File is that path; nothing
// when the office may try it. Asks the system only, never the office, so that it answers at once: the true
// reason a path cannot be opened (no such file, a folder that may not be entered, a path or a name too
// long), a file that is empty or larger than `maxBytes`, and a file that is plainly something else by its
// first bytes (a PDF, a picture, an archive that is not a word processor's document, a program).
std::optional<TError> DocumentFileProblem(const QByteArray& nativePath, qint64 maxBytes);

// What the first bytes of a file say it is when it is surely not a word processor's document (a PDF, a
// picture, an archive); nothing for a document or a file the office may still read. `zipNames`
// are the names of the entries of a ZIP archive, which tell a word processor's own ZIP-based formats from
// other archives.
std::optional<TForeignFile> ForeignFileKind(const QByteArray& head, const QList<QByteArray>& zipNames = {});

#pragma once

#include <QByteArray>
#include <QString>

// Files that readers only ever see whole, also on a folder that several computers share: the content goes
// to a temporary file beside the target, is flushed to disk, and only then takes the target's name; the
// directory is flushed too, so that a file said to be written survives a power cut. A failed write leaves
// nothing behind and never harms the file it would replace. Failures throw std::runtime_error with a
// Russian message naming the file.

// Replaces `path` with `content`.
void WriteFileReplacing(const QString& path, const QByteArray& content);

// Never replaces anything: returns false, writing nothing, when `path` already exists. The check and the
// placing of the file are one step, so two writers, on one computer or on two, cannot both win one name.
bool WriteNewFile(const QString& path, const QByteArray& content);

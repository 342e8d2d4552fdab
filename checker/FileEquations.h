// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QString>

// How many equations a Word document holds, read from the file itself rather than from what the office
// made of it: the office drops equations that it cannot load (without its formula module, every one of
// Word's) and says nothing. A .docx counts Word's equations (m:oMath) and old equation objects of its
// body, its footnotes and endnotes, its headers and footers, as the office counts those it loaded; a .doc
// counts its equation objects (Word's equation editor, MathType), each of which keeps its
// equation in a stream "Equation Native". 0 for a file that is neither, or that cannot be read (an
// encrypted .docx among them).
int32_t EquationsInFile(const QString& path);

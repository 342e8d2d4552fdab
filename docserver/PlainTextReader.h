// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>

#include <com/sun/star/text/XTextDocument.hpp>

#include "docserver/BodyObjectRoutines.h"
#include "docserver/TextExport.h"
#include "docserver/TextMap.h"

// Reads a document's characters from the office's plain-text export, written as UTF-8 with every paragraph
// ended by CR LF, so that a manual line break (a lone LF) stays told apart from a paragraph's end. The
// export is the fastest way to the whole text, but it leaves out what takes a position and shows nothing,
// spells out what shows text of its own, and flattens tables: it serves only for a body that holds none of
// these but objects anchored as characters, which go back in as object marks: `objectOffsets` says how
// many characters of the export (a paragraph's end one of them) come before each, in order. The result
// is still to be checked against the office's cursor. Returns nothing for an export not written that way
// or an object beyond its text.
std::optional<TTextMap> ReadPlainTextMap(const QByteArray& exported,
                                         const std::vector<int32_t>& objectOffsets = {});

// The fastest way to a document's characters: its plain-text export, taken only where the body can be
// written that way (see PlainTextCanStandForBody and PlainTextBodyObjects) and the office's cursor takes the
// steps that the map counts. Nothing otherwise. Where the drawing page holds shapes, the objects are placed
// by `routines` when given, and call by call when not or when the routines cannot run: the map is the same.
// Throws a UNO exception when the office fails.
std::optional<TTextMap> ReadBodyFromPlainText(const css::uno::Reference<css::text::XTextDocument>& document,
                                              const TTextExport& exportText,
                                              TBodyObjectRoutines* routines = nullptr);

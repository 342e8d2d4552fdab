#pragma once

#include <optional>

#include <QByteArray>

#include "docserver/TextMap.h"

// Reads a document's characters from the office's plain-text export, written as UTF-8 with every paragraph
// ended by CR LF, so that a manual line break (a lone LF) stays told apart from a paragraph's end. The
// export is the fastest way to the whole text, but it leaves out what takes a position and shows nothing,
// spells out what shows text of its own, and flattens tables: it serves only for a body that holds none of
// these (see BodyReadsAsPlainText), and its count is still checked against the office's cursor. Returns
// nothing for an export not written that way.
std::optional<TTextMap> ReadPlainTextMap(const QByteArray& exported);

#pragma once

#include <optional>

#include <QByteArray>

#include "docserver/TextMap.h"

// Reads a document's characters from its flat-ODF export (one call to the office instead of several per
// paragraph). It knows how many positions each element takes in the office's own text; where the export
// holds something whose positions it cannot be sure of (tracked deletions, cells merged across columns, an
// element it does not know, wide tables) it returns nothing, and the caller reads the document portion by
// portion.
std::optional<TTextMap> ReadFlatOdfTextMap(const QByteArray& flatOdf);

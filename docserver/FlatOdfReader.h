#pragma once

#include <optional>
#include <vector>

#include <QByteArray>

#include <com/sun/star/text/XTextDocument.hpp>

#include "docserver/TextExport.h"
#include "docserver/TextMap.h"
#include "docserver/WordUnit.h"

// Reads a document's characters from its flat-ODF export (one call to the office instead of several per
// paragraph). It knows how many positions each element takes in the office's own text; where the export
// holds something whose positions it cannot be sure of (tracked deletions, cells merged across columns, an
// element it does not know, wide tables) it returns nothing, and the caller reads the document portion by
// portion.
std::optional<TTextMap> ReadFlatOdfTextMap(const QByteArray& flatOdf);

// Where a document's superscripts and subscripts stand, as positions of its characters, from its flat-ODF
// export: text whose style (or paragraph style) raises or lowers it. Nothing where ReadFlatOdfTextMap
// gives nothing, and nothing when the characters the export holds are not `characters`, the document's own
// reading, which the positions must fit.
std::optional<std::vector<TScriptStretch>> ReadFlatOdfScripts(const QByteArray& flatOdf,
                                                              const QString& characters);

// The next way to a body's characters: its flat-ODF export, where ReadFlatOdfTextMap can follow it and the
// office's cursor follows the map (CursorFollowsTheMap). Nothing otherwise. Throws a UNO exception when the
// office fails.
std::optional<TTextMap> ReadBodyFromFlatOdf(const css::uno::Reference<css::text::XTextDocument>& document,
                                            const TTextExport& exportText);

// The superscripts and subscripts of the document `exportText` writes, whose characters read `characters`.
std::optional<std::vector<TScriptStretch>> ReadScriptsFromFlatOdf(const TTextExport& exportText,
                                                                  const QString& characters);

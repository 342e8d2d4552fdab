// SPDX-License-Identifier: GPL-3.0-or-later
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

// What the teacher's listing reads of a document beyond its characters, as positions of them: where its
// superscripts and subscripts stand (text whose style, or paragraph style, raises or lowers it), and its
// formulas anchored as characters, each with the text the export keeps of it in the formula editor's own
// language (StarMath), empty when it keeps none.
struct TFlatOdfMarkup
{
    struct Formula
    {
        int32_t Position = 0;
        QString StarMath;
    };
    std::vector<TScriptStretch> Scripts;
    std::vector<Formula> Formulas;
};

// The markup of a document from its flat-ODF export. Nothing where ReadFlatOdfTextMap gives nothing, and
// nothing when the characters the export holds are not `characters`, the document's own reading, which the
// positions must fit.
std::optional<TFlatOdfMarkup> ReadFlatOdfMarkup(const QByteArray& flatOdf, const QString& characters);

// The next way to a body's characters: its flat-ODF export, where ReadFlatOdfTextMap can follow it and the
// office's cursor follows the map (CursorFollowsTheMap). Nothing otherwise. Throws a UNO exception when the
// office fails.
std::optional<TTextMap> ReadBodyFromFlatOdf(const css::uno::Reference<css::text::XTextDocument>& document,
                                            const TTextExport& exportText);

// The markup of the document `exportText` writes, whose characters read `characters`.
std::optional<TFlatOdfMarkup> ReadMarkupFromFlatOdf(const TTextExport& exportText, const QString& characters);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include <QString>

#include <com/sun/star/text/XTextDocument.hpp>

#include "docserver/TextMap.h"
#include "system/Error.h"

// Whether the office's cursor follows `map` through the body of `document`. A run of tables that the cursor
// does not cross as the map counts is stepped over (TTextMap::stepOverTable) once each of its cells is
// found to follow in the same way, so that only what the cursor truly cannot follow fails. When it fails,
// `offTable` (if given) gets the number of the body's table, from 0, whose cells the cursor does not follow,
// or nothing when it is the text around the tables.
bool CursorFollowsTheMap(const css::uno::Reference<css::text::XTextDocument>& document, TTextMap& map,
                         std::optional<size_t>* offTable = nullptr);

// The failure of a document whose positions do not match the steps of the office's cursor: pages built
// from them would show other words than the test names, so the document is refused. It names the table
// `offTable` (by its number in the document and its first words), so that the teacher knows what to change.
TError PositionsOffTheCursorError(std::optional<size_t> offTable, const TTextMap& map,
                                  const QString& documentName);

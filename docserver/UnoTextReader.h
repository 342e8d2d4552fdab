// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include "docserver/TextMap.h"

// Reads the characters of a text document's body into a map: paragraph by paragraph and portion by
// portion (a body's string cannot serve, since a picture shows nothing and a field shows its text, and
// both are one position), tables cell by cell. Text portions take their length; the objects that take one
// position are known by their portion type; a portion of any other type is measured with a cursor.
// With `withSections` each paragraph's sections are asked for and noted (TTextMap::beginSection).
TTextMap ReadTextMap(const css::uno::Reference<css::text::XText>& body, bool withSections = true);

// Whether `document` holds sections (indexes among them), anywhere.
bool HoldsSections(const css::uno::Reference<css::text::XTextDocument>& document);

// The slowest way, which serves every body: portion by portion, checked against the office's cursor
// (CursorFollowsTheMap), since pages built from positions the cursor does not follow would show other words.
// Throws DocumentServerError (naming `documentName`) where the cursor does not follow the map, a UNO
// exception when the office fails.
TTextMap ReadBodyPortionByPortion(const css::uno::Reference<css::text::XTextDocument>& document,
                                  const QString& documentName);

// Whether the office's cursor takes as many steps through the body as the map counts.
bool BodyStepsMatch(const css::uno::Reference<css::text::XText>& body, const TTextMap& map);
// The same for a body without tables, the cursor finding each of `objects` at the map's object marks
// on the way, in order, as well.
bool BodyStepsMatch(const css::uno::Reference<css::text::XText>& body, const TTextMap& map,
                    const std::vector<css::uno::Reference<css::text::XTextRange>>& objects);

// Whether the office's plain-text export can stand for the body of `document` once each object anchored
// as a character is put back as the one position it takes: no tables, no sections, no footnotes or endnotes,
// and no field in the body. Cheap: it asks the document's collections, not its text.
bool PlainTextCanStandForBody(const css::uno::Reference<css::text::XTextDocument>& document);

// How many shapes the drawing page of `document` holds: pictures, frames and shapes, anchored anyhow.
int32_t DrawPageShapeCount(const css::uno::Reference<css::text::XTextDocument>& document);

// The objects anchored as characters in the body of `document`, in document order, or nothing when they
// cannot be put in document order cheaply. An object that floats (anchored to a paragraph or a character)
// takes no position and is not listed. It asks the drawing page, not the text, but several calls an
// object.
std::optional<std::vector<css::uno::Reference<css::text::XTextRange>>>
PlainTextBodyObjects(const css::uno::Reference<css::text::XTextDocument>& document);

// How many characters of the body's plain text (every paragraph's end one of them) come before each of
// `objects`, given in document order.
std::vector<int32_t> PlainTextOffsets(const css::uno::Reference<css::text::XText>& body,
                                      const std::vector<css::uno::Reference<css::text::XTextRange>>& objects);

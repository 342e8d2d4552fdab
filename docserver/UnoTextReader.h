#pragma once

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>

#include "docserver/TextMap.h"

// Reads the characters of a text document's body into a map: paragraph by paragraph and portion by
// portion (a body's string cannot serve, since a picture shows nothing and a field shows its text, and
// both are one position), tables cell by cell. Text portions take their length; the objects that take one
// position are known by their portion type; a portion of any other type is measured with a cursor.
TTextMap ReadTextMap(const css::uno::Reference<css::text::XText>& body);

// Whether the office's cursor takes as many steps through the body as the map counts.
bool BodyStepsMatch(const css::uno::Reference<css::text::XText>& body, const TTextMap& map);

// Whether the office's plain-text export can stand for the body of `document`: no tables, no footnotes or
// endnotes, no field in the body, and no object anchored as a character there (one that floats, anchored to
// a paragraph or a character, takes no position). Cheap: it asks the document's collections, not its text.
bool BodyReadsAsPlainText(const css::uno::Reference<css::text::XTextDocument>& document);

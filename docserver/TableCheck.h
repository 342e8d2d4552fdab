#pragma once

#include <QString>

#include <com/sun/star/text/XText.hpp>

#include "docserver/TextMap.h"

// The message for a document whose positions, as read into `map`, do not match the steps of the office's
// cursor through `body`: pages built from them would show other words than the test names, so the
// document is refused. It names the first table of the body that the cursor does not step over as the map
// counts (by its number in the document and its first words), so that the teacher knows what to change.
QString PositionsOffTheCursorMessage(const css::uno::Reference<css::text::XText>& body, const TTextMap& map,
                                     const QString& documentName);

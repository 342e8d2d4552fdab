// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <com/sun/star/lang/XComponent.hpp>

// A teacher reads a test as it prints, so the loaded copy of a document is made to hold just that before
// anything reads it: every recorded change accepted (deleted text gone, inserted text kept) and every
// comment removed, since a reviewer's comment may well name the right answer. The file itself is never
// written. Returns how many recorded changes were accepted. Throws a UNO exception when the office fails or
// a change is left unaccepted.
//
// A comment is removed whole only from a document that has a view: removed from a document loaded without
// one, a comment over a range (of text, a picture, fields) leaves its range mark behind, and the first copy
// of that range makes the office crash. So a document for which HoldsComments is true gets its view first.
int32_t MakeReadAsPrinted(const css::uno::Reference<css::lang::XComponent>& document);

bool HoldsComments(const css::uno::Reference<css::lang::XComponent>& document);

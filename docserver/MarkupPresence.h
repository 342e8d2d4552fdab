// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>

// Whether a document may hold raised or lowered text or a formula, which only its flat-ODF export places in
// its characters. That export of a long document costs as much again as its loading, and most tests have
// neither, which the document's styles tell at once: no automatic style (the text's direct formatting) and
// no style in use raises or lowers the characters, and the text holds no embedded object (a formula is
// one). False only when it holds none for certain; throws a UNO exception when the office fails.
bool MayHoldScriptsOrFormulas(const css::uno::Reference<css::lang::XComponent>& document);

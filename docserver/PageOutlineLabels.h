// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <rtl/ustring.hxx>

// A heading's outline label ("Глава 1", "1.2") comes from its document's outline numbering, which a copy
// into a page's document does not take along: the page's document numbers its headings by its own, which
// numbers nothing, and its numbering would count from the page's first heading anyway. So the labels of a
// copied range are read in the test document and written as text in front of the pasted paragraphs that
// show none.

// Whether `document` numbers its headings, so that a copy may carry outline labels.
bool NumbersItsHeadings(const css::uno::Reference<css::lang::XComponent>& document);

// The label of each paragraph that `range` touches, in the text's order: empty for a paragraph without
// one, nothing for a table.
std::vector<rtl::OUString> ParagraphLabels(const css::uno::Reference<css::text::XTextRange>& range);

// Writes each label, a blank after it, at the start of its paragraph among those that `pasted` touches,
// where that paragraph shows no label of its own. When the paragraphs are not the ones labelled (the paste
// made more or fewer), nothing is written. Returns whether the labels were written.
bool WriteMissingLabels(const css::uno::Reference<css::text::XTextRange>& pasted,
                        const std::vector<rtl::OUString>& labels);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/lang/XComponent.hpp>

// The office's HTML export writes every footnote at the end of the page, after the last variant, where a
// learner reading the question never looks. On a page a piece's footnotes go right under the piece
// instead, under a short rule, as a printed page has them under its text.

// The footnotes that one pasted piece brought: the document's footnotes `first` to `first + count - 1` in
// the order of the text, and the top-level element of the body (a paragraph) that ends the piece.
struct TPieceFootnotes
{
    int32_t first = 0;
    int32_t count = 0;
    int32_t lastElement = 0;
};

// How many footnotes `document` holds.
int32_t FootnoteCount(const css::uno::Reference<css::lang::XComponent>& document);

// The body's number of top-level elements (paragraphs and tables): a piece pasted at the end of a page
// ends in the last of them.
int32_t BodyElementCount(const css::uno::Reference<css::lang::XComponent>& document);

// Writes each piece's footnotes as paragraphs under its last paragraph, below a short rule, each note led
// by its mark, and leaves the mark in the text in place of the footnote. A note is copied there through
// `controller`, the page's view, with its formulas, pictures and formatting; only where the office cannot
// copy it is its plain text written, and the log says so. Done to the page just before it is saved, once
// all its pieces are in.
void WriteFootnotesUnderPieces(const css::uno::Reference<css::lang::XComponent>& document,
                               const css::uno::Reference<css::frame::XController>& controller,
                               const std::vector<TPieceFootnotes>& pieces);

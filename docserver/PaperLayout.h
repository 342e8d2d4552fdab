// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QStringList>

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <rtl/ustring.hxx>

// What a printed paper needs of a Writer document beyond the pages' copying: its text always runs on at the
// document's end, where the view cursor stands.

// A new paragraph after the cursor's, starting a new page; the cursor moves into it.
void InsertPageBreakAtCursor(const css::uno::Reference<css::text::XTextViewCursor>& cursor);

// A table of plain text at the cursor, one row per element of `rows` (as many columns as the longest),
// each cell in `fontPoints` points unless 0 (and then with narrow padding); the cursor then stands at the
// document's end, after it.
void InsertTableAtCursor(const css::uno::Reference<css::lang::XComponent>& document,
                         const css::uno::Reference<css::text::XTextViewCursor>& cursor,
                         const std::vector<QStringList>& rows, double fontPoints);

// The document at `url` inserted whole at the cursor; the cursor then stands at the document's end.
void InsertDocumentAtCursor(const css::uno::Reference<css::text::XTextViewCursor>& cursor,
                            const rtl::OUString& url);

// The pages of the document as it prints, all of it laid out first.
int PageCountOf(const css::uno::Reference<css::lang::XComponent>& document,
                const css::uno::Reference<css::frame::XController>& controller);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/PaperLayout.h"

#include <algorithm>

#include <com/sun/star/awt/XDevice.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/view/XRenderable.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>

#include "docserver/UnoStrings.h"

using namespace css;
using rtl::OUString;

// Builds a paper at the end of a Writer document through its view cursor: page breaks, tables of
// plain text and whole files, and then counts the pages that the result prints on. Each insertion
// first collapses the cursor to the end of its selection, so that selected text is not replaced,
// and moves the cursor on afterwards. The content therefore follows the order of the calls, which
// share no state but the document and that cursor. A document or cursor that lacks a needed
// interface ends the call with a UNO exception, and what was inserted before it stays.
void InsertPageBreakAtCursor(const uno::Reference<text::XTextViewCursor>& cursor)
{
    cursor->collapseToEnd();
    const uno::Reference<text::XText> body = cursor->getText();
    body->insertControlCharacter(uno::Reference<text::XTextRange>(cursor.get()),
                                 text::ControlCharacter::PARAGRAPH_BREAK, false);
    // The property set below applies to the paragraph where the cursor stands, so the cursor has
    // to be past the new paragraph's start by then.
    cursor->collapseToEnd();
    const uno::Reference<beans::XPropertySet> paragraph(cursor, uno::UNO_QUERY_THROW);
    // The break belongs to the new paragraph and comes before it, so the paragraph that was there
    // keeps its own properties.
    paragraph->setPropertyValue("BreakType", uno::Any(style::BreakType_PAGE_BEFORE));
}

void InsertTableAtCursor(const uno::Reference<lang::XComponent>& document,
                         const uno::Reference<text::XTextViewCursor>& cursor,
                         const std::vector<QStringList>& rows, double fontPoints)
{
    // Starting at 1 keeps the table valid when there are no rows or only empty ones; rows of 2, 4
    // and 3 strings give 4 columns.
    qsizetype columns = 1;
    for (const QStringList& row : rows)
        columns = std::max(columns, row.size());
    const uno::Reference<lang::XMultiServiceFactory> factory(document, uno::UNO_QUERY_THROW);
    const uno::Reference<text::XTextTable> table(factory->createInstance("com.sun.star.text.TextTable"),
                                                 uno::UNO_QUERY_THROW);
    // The size has to be set before the table goes into the text. Without rows this makes a table
    // of one empty cell.
    table->initialize(static_cast<sal_Int32>(std::max<size_t>(rows.size(), 1)),
                      static_cast<sal_Int32>(columns));
    cursor->collapseToEnd();
    const uno::Reference<text::XText> body = cursor->getText();
    body->insertTextContent(uno::Reference<text::XTextRange>(cursor.get()),
                            uno::Reference<text::XTextContent>(table, uno::UNO_QUERY_THROW), false);
    const uno::Reference<table::XCellRange> cells(table, uno::UNO_QUERY_THROW);
    // This runs over the given rows, not the table's, so the single cell made for empty `rows`
    // gets neither text nor formatting.
    for (size_t row = 0; row < rows.size(); ++row)
        for (qsizetype column = 0; column < columns; ++column) {
            // The column comes first here, the row second.
            const uno::Reference<table::XCell> cell =
                cells->getCellByPosition(static_cast<sal_Int32>(column), static_cast<sal_Int32>(row));
            const uno::Reference<text::XText> cellText(cell, uno::UNO_QUERY_THROW);
            // A row shorter than the longest leaves its last cells empty, but they are still
            // formatted below, or they would keep their row tall.
            if (column < rows[row].size())
                cellText->setString(toOUString(rows[row][column]));
            if (fontPoints > 0) {
                const uno::Reference<text::XTextCursor> whole = cellText->createTextCursor();
                // Moving with `true` extends the cursor over the whole cell, so the properties
                // below reach all its text.
                whole->gotoEnd(true);
                const uno::Reference<beans::XPropertySet> characters(whole, uno::UNO_QUERY_THROW);
                // The property is a float, and an Any holding a double is a different type, hence
                // the cast.
                characters->setPropertyValue("CharHeight", uno::Any(static_cast<float>(fontPoints)));
                characters->setPropertyValue("ParaTopMargin", uno::Any(sal_Int32(0)));
                characters->setPropertyValue("ParaBottomMargin", uno::Any(sal_Int32(0)));
                // Small print goes with narrow cells: the padding, a millimetre a side, would double the
                // height of a row.
                const uno::Reference<beans::XPropertySet> padding(cell, uno::UNO_QUERY_THROW);
                for (const char* side : {"TopBorderDistance", "BottomBorderDistance"})
                    padding->setPropertyValue(OUString::createFromAscii(side), uno::Any(sal_Int32(0)));
                // Lengths are in hundredths of a millimetre: 50 leaves half a millimetre, so that
                // text does not touch the vertical borders.
                for (const char* side : {"LeftBorderDistance", "RightBorderDistance"})
                    padding->setPropertyValue(OUString::createFromAscii(side), uno::Any(sal_Int32(50)));
            }
        }
    cursor->gotoEnd(false);
}

void InsertDocumentAtCursor(const uno::Reference<text::XTextViewCursor>& cursor, const rtl::OUString& url)
{
    cursor->collapseToEnd();
    // The insertion is asked of a text cursor made at the view cursor's end, not of the view
    // cursor itself.
    const uno::Reference<text::XTextCursor> at = cursor->getText()->createTextCursorByRange(cursor->getEnd());
    const uno::Reference<document::XDocumentInsertable> insertable(at, uno::UNO_QUERY_THROW);
    insertable->insertDocumentFromURL(url, {});
    cursor->gotoEnd(false);
}

int PageCountOf(const uno::Reference<lang::XComponent>& document,
                const uno::Reference<frame::XController>& controller)
{
    // The count that printing takes, on the view's own device: the office lays the whole document out for
    // it first, where a count through the view cursor may come before the layout of what was last inserted.
    const uno::Reference<awt::XDevice> device(controller->getFrame()->getContainerWindow(),
                                              uno::UNO_QUERY_THROW);
    // The document is passed below as the selection to render, so the count covers all its pages
    // and not just a selected part.
    const uno::Reference<view::XRenderable> renderable(document, uno::UNO_QUERY_THROW);
    const beans::PropertyValue options[] = {property("RenderDevice", uno::Any(device))};
    return renderable->getRendererCount(uno::Any(document), uno::Sequence<beans::PropertyValue>(options, 1));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PagePiece.h"

namespace testsupport {

// Carries a range of words from document 2 to document 1 over the clipboard, and prepares the run
// state for building pages. The marker word itself is left out: marker 4 and last 6 copy words 5
// and 6.
void copyPagePiece(TWordApplication& app, int32_t marker, int32_t last, const QString& separator, bool typed)
{
    app.DocumentsItemActivate(2);
    const int32_t end = app.WordsItem(last).End;
    const int32_t start = app.WordsItem(marker + 1).Start;
    app.SelectionSetRange(start, end);
    app.SelectionCopy();
    app.DocumentsItemActivate(1);
    if (typed) {
        app.SelectionCollapse(0);
        app.SelectionTypeText(separator);
        app.SelectionCollapse(0);
    } else {
        app.SelectionInsertAfter(separator);
        // The added separator is still selected; collapsing to its end puts the paste behind it.
        app.SelectionCollapse(0);
    }
    app.SelectionPaste();
}

TRunState pageRunState(TWordApplication& app, const QString& testFile, const QString& pagePath)
{
    TRunState state;
    state.WordApp = &app;
    state.TestFileName = testFile;
    state.PagePath = pagePath;
    return state;
}

} // namespace testsupport

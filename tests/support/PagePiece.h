// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QString>

#include "docserver/WordUnit.h"
#include "model/RunState.h"

namespace testsupport {

// Copies words marker+1 .. last of document 2 behind a separator into document 1, as the test window builds
// its pages: the question's separator is typed at the collapsed caret, a variant's is added after it.
void copyPagePiece(TWordApplication& app, int32_t marker, int32_t last, const QString& separator, bool typed);

// The run state with which the program builds the pages of `testFile` by `app` into `pagePath`, before
// the test is loaded into it.
TRunState pageRunState(TWordApplication& app, const QString& testFile, const QString& pagePath);

} // namespace testsupport

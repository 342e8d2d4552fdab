#pragma once

#include <cstdint>

#include <QString>

#include "docserver/WordUnit.h"

namespace testsupport {

// Copies words marker+1 .. last of document 2 behind a separator into document 1, as the test window builds
// its pages: the question's separator is typed at the collapsed caret, a variant's is added after it.
void copyPagePiece(TWordApplication& app, int32_t marker, int32_t last, const QString& separator, bool typed);

} // namespace testsupport

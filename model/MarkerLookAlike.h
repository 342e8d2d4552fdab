// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether a paragraph's text looks like `marker` written the way a teacher may slip: other letter case,
// blanks or hyphens inside ("Test Begin", "testbegin", "Test-End"), Cyrillic letters that look like Latin
// ones, the marker typed with the Russian keyboard layout on ("ЕуыеИупшт"), one letter missing, added,
// changed or two swapped, or such a marker in front of the paragraph's other text. A paragraph that holds
// the marker itself does not look like it: it is the marker.
bool LooksLikeMarker(const QString& paragraphText, const QString& marker);

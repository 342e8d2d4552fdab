// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "system/Error.h"

// What kind of failure a document-server call met, where the program answers one kind otherwise than the
// rest: a protected document whose password was wrong, or not given, is asked for again.
enum class TDocumentServerFailure
{
    Other,
    WrongPassword,
};

// The one error type of the document server: every failed call raises it, with the failure's kind, the
// call and its facts (the file, the office's own message); the words are the top floor's.
class DocumentServerError : public TFailure
{
public:
    explicit DocumentServerError(TError error);
    // A failure that the office told in its own words alone; of the kind WrongPassword when `kind` says so.
    explicit DocumentServerError(const QString& officeMessage,
                                 TDocumentServerFailure kind = TDocumentServerFailure::Other);

    TDocumentServerFailure kind() const;
};

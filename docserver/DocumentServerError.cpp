// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/DocumentServerError.h"

// Builds the server's failures and sorts them back into the two kinds a caller tells apart. The
// kind is not stored: it is worked out from the error each time, so both constructors answer
// alike.
DocumentServerError::DocumentServerError(TError error) : TFailure(std::move(error)) {}

DocumentServerError::DocumentServerError(const QString& officeMessage, TDocumentServerFailure kind)
    : TFailure(ErrorOf(kind == TDocumentServerFailure::WrongPassword ? TErrorKind::WrongPassword
                                                                     : TErrorKind::OfficeFailed,
                       {}, officeMessage))
{
}

// A password not given counts as a wrong one, so both lead to asking again.
TDocumentServerFailure DocumentServerError::kind() const
{
    return Error().Kind == TErrorKind::WrongPassword || Error().Kind == TErrorKind::PasswordNeeded
               ? TDocumentServerFailure::WrongPassword
               : TDocumentServerFailure::Other;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "docserver/DocumentServerError.h"

DocumentServerError::DocumentServerError(const QString& message, TDocumentServerFailure kind)
    : std::runtime_error(message.toStdString()), message_(message), kind_(kind)
{
}

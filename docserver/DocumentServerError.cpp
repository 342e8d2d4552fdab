/*
 * Keeps the text twice: what() as UTF-8, message() as given.
 */
#include "docserver/DocumentServerError.h"

DocumentServerError::DocumentServerError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message)
{
}

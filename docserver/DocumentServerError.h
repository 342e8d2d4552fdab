// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>

#include <QString>

// What kind of failure a document-server call met, where the program answers one kind otherwise than the
// rest: a protected document whose password was wrong, or not given, is asked for again.
enum class TDocumentServerFailure
{
    Other,
    WrongPassword,
};

// The one error type of the document server: every failed call raises it, with a message that says what
// failed and, where there is one, on which file, and the failure's kind.
class DocumentServerError : public std::runtime_error
{
public:
    explicit DocumentServerError(const QString& message,
                                 TDocumentServerFailure kind = TDocumentServerFailure::Other);

    QString message() const { return message_; }
    TDocumentServerFailure kind() const { return kind_; }

private:
    QString message_;
    TDocumentServerFailure kind_;
};

#pragma once

#include <stdexcept>

#include <QString>

// The one error type of the document server: every failed call raises it, with a message that says what
// failed and, where there is one, on which file.
class DocumentServerError : public std::runtime_error
{
public:
    explicit DocumentServerError(const QString& message);

    QString message() const { return message_; }

private:
    QString message_;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>

#include <QString>

#include "system/Error.h"

// The words both programs give the user for a failure: what was being done and what went wrong, with the
// facts in their places. The floors beneath report kinds and facts only; this is where the sentences live.
QString ErrorText(const TError& error);

// The words for any failure: a TFailure's by its kind, any other exception's what().
QString FailureText(const std::exception& failure);

// A file's size as a teacher reads it: "52,4 МБ", "830 КБ", "17 байт".
QString FileSizeText(qint64 bytes);

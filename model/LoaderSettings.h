// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The loader's one setting: the password passed when the user declares that the test document has none.
// An unprotected document opens whatever password is passed; a protected one then fails to open.
struct TLoaderSettings
{
    QString NoPasswordValue = QString::fromUtf8("ай-ай ;(");
};

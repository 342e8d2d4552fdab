// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/ScopedLocale.h"

#include <clocale>

#include <gtest/gtest.h>

namespace testsupport {

// Switches the process-wide C locale for a scope. The old name is copied into before_ first, since
// the string setlocale returns may be overwritten by its next call.
ScopedLocale::ScopedLocale(const char* name) : before_(std::setlocale(LC_ALL, nullptr))
{
    set_ = std::setlocale(LC_ALL, name) != nullptr;
    if (!set_)
        ADD_FAILURE() << "the locale " << name
                      << " is not installed (scripts/install-deps.sh makes it); the test would run under "
                      << before_;
}

ScopedLocale::~ScopedLocale()
{
    std::setlocale(LC_ALL, before_.c_str());
}

} // namespace testsupport

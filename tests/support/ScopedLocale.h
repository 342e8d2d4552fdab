// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace testsupport {

// The C library's locale set to `name` ("ru_RU.UTF-8") for a scope, and put back as it was. A locale that
// is not installed fails the test that asked for it: it never runs under "C" in silence.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // Whether the locale was set; a test that needs it stops when it was not.
    bool isSet() const { return set_; }

private:
    std::string before_;
    bool set_ = false;
};

} // namespace testsupport

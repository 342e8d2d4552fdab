// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <clocale>
#include <cstdarg>
#include <cstdio>

#include <locale.h>

namespace benchsupport {

// A table row printed with the C library's own number format: the application object has set the
// process's locale from the environment, and a Russian one would write "12,5" where the tables of every
// computer read "12.5". Only this thread's locale changes, and only for the row.
__attribute__((format(printf, 1, 2))) inline void printRow(const char* format, ...)
{
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t before = ::uselocale(plain);
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    ::uselocale(before);
}

} // namespace benchsupport

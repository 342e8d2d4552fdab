// SPDX-License-Identifier: GPL-3.0-or-later
#include "system/AccountName.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <pwd.h>
#include <unistd.h>

// Asks the account database through getpwuid_r, retrying with a doubled buffer while the entry
// does not fit. Any other failure, and an account without a name, ends in the decimal uid, so the
// caller receives text in every case.
QString AccountName(uint32_t uid)
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    for (;;) {
        passwd entry = {};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(static_cast<uid_t>(uid), &entry, buffer.data(), buffer.size(), &found);
        // A directory service may hold entries larger than the system suggests.
        if (error == ERANGE && buffer.size() < 1024 * 1024) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // An unknown uid is normally no error: the call returns 0 and leaves `found` null, so the
        // number is returned without a warning.
        if (error != 0)
            qWarning("The account %u could not be looked up: %s", uid, std::strerror(error));
        if (found && found->pw_name && *found->pw_name)
            return QString::fromLocal8Bit(found->pw_name);
        return QString::number(uid);
    }
}

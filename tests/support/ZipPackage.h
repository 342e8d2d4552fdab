// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>
#include <vector>

#include <QByteArray>

namespace testsupport {

struct TZipPackageForm
{
    // Sizes and offsets in the ZIP64 records, as an archiver writes them for a package past 4 GB.
    bool Zip64 = false;
    // The first member's checksum in both its headers off by one, as a damaged copy has it.
    bool WrongChecksum = false;
};

// The bytes of a ZIP package of these members (name, content), stored unpacked, in this form.
QByteArray storedZipPackage(const std::vector<std::pair<QByteArray, QByteArray>>& members,
                            TZipPackageForm form = {});

} // namespace testsupport

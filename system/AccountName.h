// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <QString>

// The name of the account `uid` as this computer knows it ("ivanov"), or the number itself for an account
// it does not know (one of a share's server only).
QString AccountName(uint32_t uid);

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything, then runs every test in the locale of the users' computers: Russian, with its decimal
# comma. The tests that need other locales set them themselves.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
if ! locale -a 2>/dev/null | grep -qx "ru_RU.utf8"; then
    echo "The locale ru_RU.UTF-8 is missing; scripts/install-deps.sh makes it." >&2
    exit 1
fi
LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 ctest --test-dir "$root/build" --output-on-failure --parallel "$(nproc)" --timeout 600

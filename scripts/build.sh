#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then configures and builds into build/.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# CI sets TESTIROVANIE_WARNINGS_AS_ERRORS=1; a user's build takes a new compiler's new warnings as warnings.
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="$([ "${TESTIROVANIE_WARNINGS_AS_ERRORS:-0}" = 1 ] && echo ON || echo OFF)"
cmake --build "$root/build" --parallel "$(nproc)"

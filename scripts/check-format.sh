#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming them, when clang-format would change any of the project's C++ files
# (`cmake --build build --target format` changes them).
set -eu
cd "$(dirname "$0")/.."
"$(dirname "$0")/install-deps.sh"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

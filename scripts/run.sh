#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program, then starts it.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
exec "$root/build/app/testirovanie" "$@"

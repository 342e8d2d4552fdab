#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program with its benchmarks, then runs every benchmark (build/bench/bench_*) and prints its table.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
status=0
for benchmark in "$root"/build/bench/bench_*; do
    [ -f "$benchmark" ] && [ -x "$benchmark" ] || continue
    echo "== $(basename "$benchmark")"
    "$benchmark" || status=1
    echo
done
exit $status

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails, naming them, when clang-tidy finds anything that .clang-tidy checks in the project's C++ sources
# (the programs', the tests' and the benchmarks'; each file's own headers with them). It configures a build
# of its own, build-tidy/, for the compile commands and the office's API headers that the configuration
# makes; nothing is compiled. The files are checked in parallel, one clang-tidy per processor.
set -eu
cd "$(dirname "$0")/.."
"$(dirname "$0")/install-deps.sh"
mkdir -p build-tidy
cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    >build-tidy/configure.log 2>&1 || {
    cat build-tidy/configure.log >&2
    exit 1
}
# Each test compiles the tests' main of its own: clang-tidy would check it once per test, so it gets the
# compile commands with each file once.
mkdir -p build-tidy/once
python3 -c '
import json, sys
seen = {}
for entry in json.load(open(sys.argv[1])):
    seen.setdefault(entry["file"], entry)
json.dump(list(seen.values()), open(sys.argv[2], "w"), indent=1)
' build-tidy/compile_commands.json build-tidy/once/compile_commands.json
findings="build-tidy/findings.txt"
# clang-tidy writes its findings to the standard output and its counts of what it left out to the error
# output; a file that does not compile under clang is a finding too ("error:").
status=0
git ls-files -z -- '*.cpp' |
    xargs -0 -P "$(nproc)" -n 4 clang-tidy -p build-tidy/once --quiet 2>build-tidy/clang-tidy.log >"$findings" ||
    status=$?
if grep -Eq '(warning|error):' "$findings"; then
    grep -E '(warning|error):' "$findings" | sort -u >&2
    echo "clang-tidy found the above (details in $findings)." >&2
    exit 1
fi
if [ "$status" -ne 0 ]; then
    cat build-tidy/clang-tidy.log >&2
    echo "clang-tidy failed (exit status $status) without a finding." >&2
    exit 1
fi

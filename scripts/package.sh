#!/bin/sh
# Builds what the package holds, without the tests and the benchmarks, in a tree of its own (build/package/),
# then packs it as build/testirovanie_<version>_amd64.deb, to be installed with
# `apt install ./build/testirovanie_*.deb`.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/package" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$root/build/package" --parallel "$(nproc)"
cd "$root/build/package"
cpack -G DEB -B "$root/build"

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds what the package holds, without the tests and the benchmarks, in a tree of its own (build/package/),
# with Debian's build flags, then packs it as build/testirovanie_<version>_amd64.deb, to be installed with
# `apt install ./build/testirovanie_*.deb`. The arguments go to the configuration; the package needs its
# maintainer, and names the homepage when given one:
#   ./scripts/package.sh -DTESTIROVANIE_MAINTAINER="Name <address>" -DTESTIROVANIE_HOMEPAGE=https://...
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Debian's flags as a package's build takes them (the hardening comes with every build, from CMake), with
# the source's path mapped away so that two trees build the same binaries.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
eval "$(cd "$root" && dpkg-buildflags --export=sh)"
cmake -S "$root" -B "$root/build/package" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF "$@"
cmake --build "$root/build/package" --parallel "$(nproc)"
cd "$root/build/package"
cpack -G DEB -B "$root/build"

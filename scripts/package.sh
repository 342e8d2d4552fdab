#!/bin/sh
# Builds the program into build/, then packs it as build/testirovanie_<version>_amd64.deb, to be installed
# with `apt install ./build/testirovanie_*.deb`.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
cd "$root/build"
cpack -G DEB

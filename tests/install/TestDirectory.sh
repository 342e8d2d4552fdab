# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=sh
# Sourced by the install tests, with $build set: a temporary directory removed at exit, a failure counter,
# and the build tree's install_manifest.txt put back as it was, since both `cmake --install` and cpack
# overwrite that record of the last real install with their temporary one.
tmp="$(mktemp -d "${TMPDIR:-/tmp}/testirovanie-install.XXXXXX")"
# shellcheck disable=SC2154 # $build is the sourcing test's
manifest="$build/install_manifest.txt"
[ ! -e "$manifest" ] || cp -p "$manifest" "$tmp/install_manifest.txt"
restore_manifest_and_clean() {
    if [ -e "$tmp/install_manifest.txt" ]; then
        cp -p "$tmp/install_manifest.txt" "$manifest"
    else
        rm -f "$manifest"
    fi
    rm -rf "$tmp"
}
trap restore_manifest_and_clean EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

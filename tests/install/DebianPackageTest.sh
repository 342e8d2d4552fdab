#!/bin/sh
# Packs the build with CPack into a temporary directory and checks the package's control fields and files.
# Arguments: the build directory, the source directory and the project's version.
set -eu
build="$1"
source="$2"
expected_version="$3"
# shellcheck source=tests/install/TestDirectory.sh
. "$(dirname "$0")/TestDirectory.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; exit 1; }
package="$tmp/testirovanie_${expected_version}_amd64.deb"
[ -f "$package" ] || { echo "FAIL: no ${package#"$tmp"/} among: $(ls "$tmp")" >&2; exit 1; }

[ "$(dpkg-deb -f "$package" Package)" = testirovanie ] || fail "Package is not testirovanie"
[ "$(dpkg-deb -f "$package" Version)" = "$expected_version" ] || fail "Version is not $expected_version"
[ "$(dpkg-deb -f "$package" Architecture)" = amd64 ] || fail "Architecture is not amd64"

# Depends, one package a line, versions dropped.
dpkg-deb -f "$package" Depends | sed 's/([^)]*)//g; s/[,|]/\n/g' | sed 's/^ *//; s/ *$//' | sort -u \
    >"$tmp/depends"
for needed in libreoffice-writer libreoffice-math qt6-translations-l10n libqt6svg6 xdg-utils fonts-dejavu-core libqt6widgets6 \
    libuno-sal3; do
    grep -qx "$needed" "$tmp/depends" || fail "Depends lacks $needed"
done
unwanted="$(grep -x -e libreoffice-writer-nogui -e '.*-dev' "$tmp/depends" || true)"
[ -z "$unwanted" ] || fail "Depends names $unwanted"

dpkg-deb --fsys-tarfile "$package" | tar -t --quoting-style=literal >"$tmp/files"
for file in ./usr/bin/testirovanie ./usr/bin/testirovanie-check ./usr/share/applications/testirovanie.desktop \
    ./usr/share/applications/testirovanie-klass.desktop \
    ./usr/share/icons/hicolor/scalable/apps/testirovanie.svg \
    "./usr/share/testirovanie/examples/Пример теста.fodt" ./usr/share/man/man1/testirovanie.1.gz \
    ./usr/share/man/man1/testirovanie-check.1.gz ./usr/share/doc/testirovanie/copyright \
    ./usr/share/doc/testirovanie/changelog.gz ./usr/share/doc/testirovanie/README.md; do
    grep -qxF "$file" "$tmp/files" || fail "the package lacks $file"
done
# Nothing of the tests or the benchmarks.
built="$(grep -e 'Test$' -e '/bench_' "$tmp/files" || true)"
[ -z "$built" ] || fail "the package holds tests or benchmarks: $built"
# The installed program must not reach back into the trees it was built from: no path of theirs in the
# binaries, whether a narrow string or a UTF-16 one (NULs dropped, a UTF-16 path reads as a plain one).
dpkg-deb -x "$package" "$tmp/root"
# The changelog's newest entry is this version, and documentation is readable by everyone.
gzip -dc "$tmp/root/usr/share/doc/testirovanie/changelog.gz" | head -n 1 |
    grep -q "^testirovanie ($expected_version) " || fail "changelog.gz does not start with $expected_version"
for file in usr/share/doc/testirovanie/copyright usr/share/man/man1/testirovanie.1.gz; do
    [ "$(stat -c %a "$tmp/root/$file")" = 644 ] || fail "$file is not mode 644"
done
for binary in testirovanie testirovanie-check; do
    for tree in "$build" "$source"; do
        tr -d '\000' <"$tmp/root/usr/bin/$binary" | grep -aqF "$tree" && fail "$binary names $tree"
    done
done

strays="$(grep -v -e '^\./$' -e '^\./usr/$' -e '^\./usr/bin/' -e '^\./usr/share/' "$tmp/files" || true)"
[ -z "$strays" ] || fail "the package holds files outside /usr/bin and /usr/share: $strays"

[ "$failures" -eq 0 ]

#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the build with CPack into a temporary directory and checks the package's control fields and files,
# and that lintian, at its most demanding, finds nothing the package does not answer with a written reason.
# Arguments: the build directory, the source directory and the project's version.
set -eu
build="$1"
source="$2"
expected_version="$3"
# shellcheck source=tests/install/TestDirectory.sh
. "$(dirname "$0")/TestDirectory.sh"
package="$tmp/testirovanie_${expected_version}_amd64.deb"

# The build names no maintainer by default, and a package without one is refused, saying how to name one.
status=0
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" -D CPACK_PACKAGE_CONTACT= \
    -D CPACK_DEBIAN_PACKAGE_MAINTAINER= >"$tmp/refused.log" 2>&1 || status=$?
grep -q 'TESTIROVANIE_MAINTAINER' "$tmp/refused.log" || fail "packing without a maintainer does not say how to name one"
[ ! -e "$package" ] || fail "a package was made without a maintainer"
rm -f "$package"

# Whoever packs names the maintainer and the homepage; these are a test's own.
maintainer="Пакет Тестов <packer@test.invalid>"
homepage="https://testirovanie.test.invalid/"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" -D "CPACK_PACKAGE_CONTACT=$maintainer" \
    -D "CPACK_DEBIAN_PACKAGE_HOMEPAGE=$homepage" >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log" >&2; exit 1; }
[ -f "$package" ] || { echo "FAIL: no ${package#"$tmp"/} among: $(ls "$tmp")" >&2; exit 1; }

[ "$(dpkg-deb -f "$package" Package)" = testirovanie ] || fail "Package is not testirovanie"
[ "$(dpkg-deb -f "$package" Version)" = "$expected_version" ] || fail "Version is not $expected_version"
[ "$(dpkg-deb -f "$package" Architecture)" = amd64 ] || fail "Architecture is not amd64"
[ "$(dpkg-deb -f "$package" Maintainer)" = "$maintainer" ] || fail "Maintainer is not $maintainer"
[ "$(dpkg-deb -f "$package" Homepage)" = "$homepage" ] || fail "Homepage is not $homepage"
# The reports and the help page open in a web browser, which nothing else brings.
dpkg-deb -f "$package" Recommends | grep -q '\(^\|[,|] *\)www-browser\( *[,|]\|$\)' ||
    fail "Recommends names no web browser (www-browser)"
dpkg-deb -f "$package" Description | grep -qF '.fodt' || fail "the description does not name .fodt"

# Depends, one package a line, versions dropped.
dpkg-deb -f "$package" Depends | sed 's/([^)]*)//g; s/[,|]/\n/g' | sed 's/^ *//; s/ *$//' | sort -u \
    >"$tmp/depends"
for needed in libreoffice-writer libreoffice-math libreoffice-calc libqt6charts6 qt6-translations-l10n libqt6svg6 xdg-utils fonts-dejavu-core libqt6widgets6 \
    libuno-sal3; do
    grep -qx "$needed" "$tmp/depends" || fail "Depends lacks $needed"
done
unwanted="$(grep -x -e libreoffice-writer-nogui -e '.*-dev' "$tmp/depends" || true)"
[ -z "$unwanted" ] || fail "Depends names $unwanted"

dpkg-deb --fsys-tarfile "$package" | tar -t --quoting-style=literal >"$tmp/files"
for file in ./usr/bin/testirovanie ./usr/bin/testirovanie-check ./usr/share/applications/testirovanie.desktop \
    ./usr/share/applications/testirovanie-klass.desktop ./usr/share/applications/testirovanie-prepodavatel.desktop \
    ./usr/share/icons/hicolor/scalable/apps/testirovanie.svg \
    ./usr/share/icons/hicolor/48x48/apps/testirovanie.png \
    ./usr/share/metainfo/io.github.testirovanie.testirovanie.metainfo.xml \
    "./usr/share/testirovanie/examples/Пример теста.fodt" ./usr/share/man/man1/testirovanie.1.gz \
    ./usr/share/man/man1/testirovanie-check.1.gz ./usr/share/man/ru/man1/testirovanie.1.gz \
    ./usr/share/man/ru/man1/testirovanie-check.1.gz ./usr/share/doc/testirovanie/copyright \
    ./usr/share/doc/testirovanie/changelog.gz ./usr/share/doc/testirovanie/README.md \
    ./usr/share/lintian/overrides/testirovanie; do
    grep -qxF "$file" "$tmp/files" || fail "the package lacks $file"
done
# Nothing of the tests or the benchmarks.
built="$(grep -e 'Test$' -e '/bench_' "$tmp/files" || true)"
[ -z "$built" ] || fail "the package holds tests or benchmarks: $built"
# The installed program must not reach back into the trees it was built from: no path of theirs in the
# binaries, whether a narrow string or a UTF-16 one (NULs dropped, a UTF-16 path reads as a plain one).
dpkg-deb -x "$package" "$tmp/root"
# The changelog's newest entry is this version, and documentation is readable by everyone.
gzip -dc "$tmp/root/usr/share/doc/testirovanie/changelog.gz" >"$tmp/changelog"
head -n 1 "$tmp/changelog" | grep -q "^testirovanie ($expected_version) " ||
    fail "changelog.gz does not start with $expected_version"
grep -q "^ -- $maintainer  " "$tmp/changelog" || fail "the changelog is not signed by $maintainer"
others="$(grep '^ -- ' "$tmp/changelog" | grep -vF " -- $maintainer  " || true)"
[ -z "$others" ] || fail "the changelog names other signers: $others"
# No stand-in for a name, an address or a licence anywhere in the package.
for placeholder in example.org noreply not-yet-chosen @MAINTAINER@ @homepage@; do
    dpkg-deb -I "$package" | grep -qF "$placeholder" && fail "the control fields hold $placeholder"
    found="$(grep -rIlF "$placeholder" "$tmp/root" || true)"
    [ -z "$found" ] || fail "$placeholder stands in: $found"
done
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

# The licence: the GPL's own text at the root of the source, and a machine-readable copyright whose every
# Files paragraph names files of the source and a licence whose text the file holds, GPL-3+ for the whole.
cmp -s "$source/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the GNU GPL, version 3"
copyright="$tmp/root/usr/share/doc/testirovanie/copyright"
awk '/^Files: \*$/ { whole = 1; next } whole && /^License:/ { print $2; exit }' "$copyright" | grep -qx 'GPL-3+' ||
    fail "copyright does not give GPL-3+ for the whole"
sed -n 's/^Files: //p' "$copyright" | tr ' ' '\n' >"$tmp/patterns"
while read -r pattern; do
    found=no
    for file in "$source"/$pattern; do
        [ -e "$file" ] && found=yes
    done
    [ "$found" = yes ] || fail "copyright names $pattern, which matches no file of the source"
done <"$tmp/patterns"
for file in examples/ desktop/testirovanie.svg; do
    grep -q "^Files: $file" "$copyright" || fail "copyright does not say the licence of $file"
done
awk '
    /^$/ { files = 0; name = ""; next }
    /^Files: / { files = 1 }
    /^License: / { name = $2; if (files) used[name] = 1; next }
    /^ / { if (name != "") texted[name] = 1; next }
    { name = "" }
    END { for (name in used) if (!texted[name]) { print name; bad = 1 }; exit bad }
' "$copyright" >"$tmp/untexted" || fail "copyright lacks the text of: $(cat "$tmp/untexted")"

# Every C++ source, script and CMake file of the project says its licence in its first line (a script's
# second, after the line that names its shell).
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$source" ls-files -- '*.cpp' '*.h' '*.sh' CMakeLists.txt '*/CMakeLists.txt' '*.cmake' >"$tmp/sources"
else
    (cd "$source" && find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' \
        -o -name CMakeLists.txt -o -name '*.cmake' \) -type f -print) >"$tmp/sources"
fi
[ -s "$tmp/sources" ] || fail "no sources found in $source"
while read -r file; do
    sed -n '1{/^#!/d;};/SPDX-License-Identifier: GPL-3.0-or-later$/q0;q1' "$source/$file" ||
        echo "$file" >>"$tmp/unlicensed"
done <"$tmp/sources"
[ ! -s "$tmp/unlicensed" ] || fail "sources without their SPDX licence line: $(cat "$tmp/unlicensed")"

# lintian at its most demanding: nothing left but what the package's overrides answer, each with its
# reason written above it.
lintian -EvIL +pedantic --show-overrides --tag-display-limit 0 "$package" >"$tmp/lintian.txt" 2>&1 || true
remarks="$(grep '^[EWIPX]: ' "$tmp/lintian.txt" || true)"
[ -z "$remarks" ] || fail "lintian remarks: $remarks"
grep -q '^O: testirovanie: custom-library-search-path' "$tmp/lintian.txt" ||
    fail "lintian did not check the package, or the override went unused: $(cat "$tmp/lintian.txt")"
awk '/^#/ { reason = 1; next } /^$/ { reason = 0; next } !reason { print; bad = 1 } END { exit bad }' \
    "$tmp/root/usr/share/lintian/overrides/testirovanie" >"$tmp/unexplained" ||
    fail "lintian overrides without a reason: $(cat "$tmp/unexplained")"

[ "$failures" -eq 0 ]

#!/bin/sh
# Installs the build into a temporary prefix and checks that the tree holds the program, the checker, the
# desktop entries (the learner's and the teacher's view of the room), their icon, the sample test, the manual pages and the documentation, and that the installed
# binaries start from there.
set -eu
build="$1"
# shellcheck source=tests/install/TestDirectory.sh
. "$(dirname "$0")/TestDirectory.sh"
prefix="$tmp/prefix"

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log" >&2; exit 1; }

for file in bin/testirovanie bin/testirovanie-check; do
    [ -x "$prefix/$file" ] || fail "$file is missing or not executable"
done
entry="$prefix/share/applications/testirovanie.desktop"
for file in "$entry" "$prefix/share/icons/hicolor/scalable/apps/testirovanie.svg" \
    "$prefix/share/testirovanie/examples/Пример теста.fodt"; do
    [ -s "$file" ] || fail "${file#"$prefix"/} is missing or empty"
done

# Manual pages, compressed, that man reads without a warning; the documentation Debian's policy asks for.
for page in testirovanie testirovanie-check; do
    file="$prefix/share/man/man1/$page.1.gz"
    if ! gzip -t "$file" 2>/dev/null; then
        fail "share/man/man1/$page.1.gz is missing or not compressed"
        continue
    fi
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >"$tmp/$page.txt")"
    [ -z "$warnings" ] || fail "man warns about $page.1: $warnings"
    grep -q "$page" "$tmp/$page.txt" || fail "the manual page of $page does not name it"
done
grep -q -- "--pages" "$tmp/testirovanie-check.txt" || fail "the checker's manual page lacks --pages"
docs="$prefix/share/doc/testirovanie"
for file in README.md copyright changelog.gz; do
    [ -s "$docs/$file" ] || fail "share/doc/testirovanie/$file is missing or empty"
done
gzip -dc "$docs/changelog.gz" 2>/dev/null | head -n 1 | grep -q '^testirovanie (' ||
    fail "changelog.gz does not start with the package's entry"
head -n 1 "$docs/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in Debian's machine-readable format"

desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
for line in "Name=Тестирование" "Exec=testirovanie %f" "Icon=testirovanie" "Categories=Education;"; do
    grep -qxF "$line" "$entry" || fail "the entry lacks $line"
done
for type in application/msword application/vnd.openxmlformats-officedocument.wordprocessingml.document \
    application/vnd.oasis.opendocument.text application/vnd.oasis.opendocument.text-flat-xml \
    application/rtf text/rtf; do
    grep -q "^MimeType=\(.*;\)\?$type;" "$entry" || fail "the entry does not open $type"
done
room="$prefix/share/applications/testirovanie-klass.desktop"
desktop-file-validate "$room" || fail "desktop-file-validate rejects the room's entry"
for line in "Name=Тестирование — класс" "Exec=testirovanie --room" "Icon=testirovanie"; do
    grep -qxF "$line" "$room" || fail "the room's entry lacks $line"
done

# The installed binaries must find every library (the UNO ones through their run path) without the build
# tree; a home of their own keeps the start from touching the user's settings and caches.
mkdir "$tmp/home"
if ! HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/home" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/testirovanie" --help >"$tmp/help.txt" 2>&1; then
    cat "$tmp/help.txt" >&2
    fail "the installed program does not start"
fi
grep -q -- "--reports" "$tmp/help.txt" || fail "the installed program's help lacks --reports"
grep -qF "$prefix/share/testirovanie/examples" "$tmp/help.txt" ||
    fail "the installed program's help does not name the sample's folder"
status=0
HOME="$tmp/home" "$prefix/bin/testirovanie-check" --help >"$tmp/check-help.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ] || ! grep -q "^Запуск:" "$tmp/check-help.txt"; then
    cat "$tmp/check-help.txt" >&2
    fail "the installed checker's --help is not its Russian help (status $status)"
fi
status=0
HOME="$tmp/home" "$prefix/bin/testirovanie-check" >"$tmp/usage.txt" 2>&1 || status=$?
if [ "$status" -ne 1 ] || ! grep -q "^usage: testirovanie-check" "$tmp/usage.txt"; then
    cat "$tmp/usage.txt" >&2
    fail "the installed checker does not start (status $status)"
fi

[ "$failures" -eq 0 ]

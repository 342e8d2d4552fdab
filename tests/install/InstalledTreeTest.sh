#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks that the tree holds the program, the checker, the
# desktop entries (the learner's and the teacher's view of the room), their icon, the sample test, the manual pages and the documentation, and that the installed
# binaries start from there.
# Arguments: the build directory and the source directory.
set -eu
build="$1"
source="$2"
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

# Manual pages, compressed, that man reads without a warning: Russian ones where the Russian pages go, and
# English ones where the English pages go; each names its program, and the files it uses.
for place in ru/man1:НАЗВАНИЕ:ФАЙЛЫ man1:NAME:FILES; do
    folder="${place%%:*}"
    headings="${place#*:}"
    for page in testirovanie testirovanie-check; do
        file="$prefix/share/man/$folder/$page.1.gz"
        if ! gzip -t "$file" 2>/dev/null; then
            fail "share/man/$folder/$page.1.gz is missing or not compressed"
            continue
        fi
        text="$tmp/$(echo "$folder" | tr / -)-$page.txt"
        warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >"$text")"
        [ -z "$warnings" ] || fail "man warns about $folder/$page.1: $warnings"
        grep -q "$page" "$text" || fail "the manual page $folder/$page.1 does not name $page"
        for heading in ${headings%%:*} ${headings#*:}; do
            grep -q "^$heading" "$text" || fail "the manual page $folder/$page.1 has no $heading"
        done
        grep -q -- "--reports\|--pages" "$text" || fail "the manual page $folder/$page.1 lacks its options"
    done
    grep -q -- "--pages" "$tmp/$(echo "$folder" | tr / -)-testirovanie-check.txt" ||
        fail "the checker's manual page in $folder lacks --pages"
    # What the program writes and reads, each file where it is.
    # Justified lines: each page's text on one line with single blanks, as a phrase may break anywhere.
    program="$tmp/$(echo "$folder" | tr / -)-testirovanie.joined"
    tr '\n' ' ' <"$tmp/$(echo "$folder" | tr / -)-testirovanie.txt" | tr -s ' ' >"$program"
    for named in .fodt Итоги.htm Итоги.csv Итоги_вопросы.csv testirovanie.conf testirovanie.log "xdg-user-dir DOCUMENTS" \
        "Пример теста.fodt"; do
        grep -qF "$named" "$program" || fail "the manual page $folder/testirovanie.1 does not name $named"
    done
    grep -qF testirovanie-check.log "$tmp/$(echo "$folder" | tr / -)-testirovanie-check.txt" ||
        fail "the manual page $folder/testirovanie-check.1 does not name its log"
done
docs="$prefix/share/doc/testirovanie"
for file in README.md copyright; do
    [ -s "$docs/$file" ] || fail "share/doc/testirovanie/$file is missing or empty"
done
# The installed README is the users' one: what the program is and the two commands first, then installing,
# writing a test, the teacher's tools and the room; the developers' material is in docs/development.md.
sed -n '/^## /p' "$docs/README.md" >"$tmp/readme-sections"
printf '%s\n' "## Installing" "## Writing a test" "## The teacher's tools" "## The room" >"$tmp/users-sections"
cmp -s "$tmp/readme-sections" "$tmp/users-sections" ||
    fail "the installed README's sections are not the users': $(cat "$tmp/readme-sections")"
head -n 20 "$docs/README.md" | grep -qF './scripts/run.sh' && head -n 20 "$docs/README.md" | grep -qF './scripts/test.sh' ||
    fail "the installed README does not begin with the two commands"
for developers in scripts/bench.sh build/bench/ build/checker/ build/package; do
    grep -qF "$developers" "$docs/README.md" && fail "the installed README holds the developers' $developers"
    grep -qF "$developers" "$source/docs/development.md" || fail "docs/development.md lacks $developers"
done
head -n 1 "$docs/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in Debian's machine-readable format"

# The icon at every size of the theme beside the SVG, each a PNG of its size.
for size in 16 22 24 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/testirovanie.png"
    file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
        fail "share/icons/hicolor/${size}x${size}/apps/testirovanie.png is not a $size-pixel PNG: $(file -b "$icon")"
done

# The AppStream metainfo that software centres list the program by: valid, in both languages, naming
# the desktop entries installed and the test types the entry opens.
metainfo="$prefix/share/metainfo/io.github.testirovanie.testirovanie.metainfo.xml"
if ! appstreamcli validate --no-net --strict "$metainfo" >"$tmp/metainfo.txt" 2>&1; then
    fail "appstreamcli rejects the metainfo: $(cat "$tmp/metainfo.txt")"
fi
for element in '<summary>' '<summary xml:lang="ru">' '<content_rating type="oars-1.1"' \
    '<project_license>GPL-3.0-or-later</project_license>'; do
    grep -qF "$element" "$metainfo" || fail "the metainfo lacks $element"
done
for launchable in $(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo"); do
    [ -s "$prefix/share/applications/$launchable" ] || fail "the metainfo names $launchable, which is not installed"
done
grep -c '<launchable type="desktop-id">' "$metainfo" | grep -qx 3 || fail "the metainfo does not name the three desktop entries"
sed -n 's|.*<mediatype>\(.*\)</mediatype>.*|\1|p' "$metainfo" | sort >"$tmp/metainfo-types"
sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d' | sort >"$tmp/entry-types"
cmp -s "$tmp/metainfo-types" "$tmp/entry-types" ||
    fail "the metainfo's media types are not the entry's: $(diff "$tmp/metainfo-types" "$tmp/entry-types")"

desktop-file-validate "$entry" || fail "desktop-file-validate rejects the entry"
for line in "Name=Тестирование" "Exec=testirovanie %f" "Icon=testirovanie" "Categories=Education;"; do
    grep -qxF "$line" "$entry" || fail "the entry lacks $line"
done
for type in application/msword application/vnd.openxmlformats-officedocument.wordprocessingml.document \
    application/vnd.oasis.opendocument.text application/vnd.oasis.opendocument.text-flat-xml \
    application/rtf text/rtf; do
    grep -q "^MimeType=\(.*;\)\?$type;" "$entry" || fail "the entry does not open $type"
done
# xdg-open, on a desktop without an opener of its own, hands each type of test, a flat ODF one too (which
# file(1) alone takes for any XML file), to the program's entry: here the user's own entry, found before the
# office's, with a recorder of what it is given for its Exec.
data="$tmp/data"
mkdir -p "$data/applications" "$tmp/opened" "$tmp/home"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened/files"\n' "$tmp" >"$tmp/recorder"
chmod +x "$tmp/recorder"
sed "s|^Exec=.*|Exec=$tmp/recorder %f|" "$entry" >"$data/applications/testirovanie.desktop"
update-desktop-database "$data/applications"
printf 'x' >"$tmp/opened/test.doc"
printf 'x' >"$tmp/opened/test.docx"
printf 'x' >"$tmp/opened/test.odt"
printf '{\\rtf1 x}' >"$tmp/opened/test.rtf"
cp "$prefix/share/testirovanie/examples/Пример теста.fodt" "$tmp/opened/test.fodt"
for test in test.doc test.docx test.odt test.fodt test.rtf; do
    HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$data" XDG_DATA_DIRS=/usr/share \
        DISPLAY=:0 XDG_CURRENT_DESKTOP= DESKTOP_SESSION= BROWSER=false xdg-open "$tmp/opened/$test" \
        >"$tmp/xdg-open.log" 2>&1 || fail "xdg-open does not open $test: $(cat "$tmp/xdg-open.log")"
    grep -qxF "$tmp/opened/$test" "$tmp/opened/files" 2>/dev/null || fail "xdg-open gave $test to another program"
done

desk="$prefix/share/applications/testirovanie-prepodavatel.desktop"
desktop-file-validate "$desk" || fail "desktop-file-validate rejects the teacher's desk's entry"
for line in "Name=Тестирование — преподаватель" "Exec=testirovanie --teacher" "Icon=testirovanie"; do
    grep -qxF "$line" "$desk" || fail "the teacher's desk's entry lacks $line"
done

room="$prefix/share/applications/testirovanie-klass.desktop"
desktop-file-validate "$room" || fail "desktop-file-validate rejects the room's entry"
for line in "Name=Тестирование — класс" "Exec=testirovanie --room" "Icon=testirovanie"; do
    grep -qxF "$line" "$room" || fail "the room's entry lacks $line"
done

# The installed binaries must find every library (the UNO ones through their run path) without the build
# tree; a home of their own keeps the start from touching the user's settings and caches.
mkdir -p "$tmp/home"
if ! HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/home" QT_QPA_PLATFORM=offscreen \
    "$prefix/bin/testirovanie" --help >"$tmp/help.txt" 2>&1; then
    cat "$tmp/help.txt" >&2
    fail "the installed program does not start"
fi
grep -q -- "--reports" "$tmp/help.txt" || fail "the installed program's help lacks --reports"
grep -qF "$tmp/home/.local/state/testirovanie/testirovanie.log" "$tmp/help.txt" ||
    fail "the installed program's help does not say where its log is"
grep -qF "xdg-user-dir DOCUMENTS" "$tmp/help.txt" || fail "the installed program's help does not say its reports folder so"
# A start from the desktop, whose standard error nobody reads, leaves its diagnostics in the log: here
# those of a window system that is not there, which end the program.
(cd "$tmp" && HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/home" QT_QPA_PLATFORM=none-such \
    "$prefix/bin/testirovanie" >"$tmp/no-display.txt" 2>&1 || true) 2>/dev/null
grep -q 'none-such' "$tmp/home/.local/state/testirovanie/testirovanie.log" 2>/dev/null ||
    fail "the program's log lacks why it could not start: $(cat "$tmp/no-display.txt")"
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

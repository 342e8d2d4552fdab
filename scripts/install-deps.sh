#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, from Debian's packages, whatever the build, the tests and the program need (xdg-open opens the
# help page and the reports; Qt's SVG plugins draw the windows' icon; Qt Charts, with the OpenGL files its
# build needs, draws the teacher's desk's charts) and is not yet present. The office's
# spreadsheet writes the desk's .xlsx and .ods, and the tests open the class table's CSV in it as a teacher
# would. The X server, the window manager and xdotool are for the tests, with which a test leaves the test
# window as a learner would.
# The tests of a shared reports folder mount one over sshfs from an sshd of their own on 127.0.0.1, and slow
# the placing of a file with strace to kill a writer at each step (strace also shows that the office opens no
# connection and no file outside a test); the system's own sshd, which the package
# starts where systemd runs, is stopped again when this script installed it.
# The package's tests check it with lintian and appstreamcli, draw its icons with rsvg-convert, open each
# type of test with xdg-open (File::MimeInfo's mimetype tells a flat ODF test from other XML) and compare
# the reports folder with xdg-user-dir. The tests of printed variants read their PDFs back with poppler's
# pdftotext, pdfinfo and pdfimages.
# Qt's translation tools (qt6-l10n-tools, and the CMake functions of qt6-tools-dev) build the program's
# translations into .qm files.
# clang-format and clang-tidy check the code in CI (scripts/check-format.sh, scripts/check-tidy.sh, which
# gives clang-tidy the compile commands with each file once through python3).
# It also makes the locales that the tests run in available: Russian, the users' own, and American English
# (decimal point), without changing the system's default locale.
# The program reads the word processors' packages through libzip (their checksums, ZIP64) and Word 97's
# compound files through libgsf (the checker counts their equations).
# Runs as root or through sudo; does nothing when every package and locale is already there.
set -eu

PACKAGES="cmake g++ make pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev zlib1g-dev libgtest-dev libgmock-dev
libreoffice-writer libreoffice-calc libreoffice-math libreoffice-dev fonts-dejavu-core xdg-utils qt6-translations-l10n
libqt6svg6 dpkg-dev file desktop-file-utils locales clang-format clang-tidy xvfb openbox xdotool libzip-dev libgsf-1-dev
sshfs openssh-server strace lintian appstream librsvg2-bin
libfile-mimeinfo-perl xdg-user-dirs at-spi2-core python3 python3-pyatspi dbus poppler-utils qt6-l10n-tools qt6-tools-dev"

LOCALES="ru_RU en_US"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

# `locale -a` writes "ru_RU.utf8" for ru_RU.UTF-8.
missing_locales=""
for locale in $LOCALES; do
    if ! locale -a 2>/dev/null | grep -qx "$locale.utf8"; then
        missing_locales="$missing_locales $locale"
    fi
done

[ -z "$missing" ] && [ -z "$missing_locales" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "Packages ($missing) or locales ($missing_locales) missing, and neither root nor sudo is available." >&2
    exit 1
fi
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    $as_root apt-get update
    # shellcheck disable=SC2086
    $as_root apt-get install -y --no-install-recommends $missing
    case " $missing " in
    *" openssh-server "*)
        if command -v systemctl >/dev/null 2>&1 && [ -d /run/systemd/system ]; then
            $as_root systemctl disable --now ssh.service ssh.socket >/dev/null 2>&1 || true
        fi
        ;;
    esac
fi
for locale in $missing_locales; do
    echo "Making the locale $locale.UTF-8"
    $as_root localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
done

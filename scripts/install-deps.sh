#!/bin/sh
# Installs, from Debian's packages, whatever the build, the tests and the program need (xdg-open opens the
# help page and the reports) and is not yet present.
# Runs as root or through sudo; does nothing when every package is already installed.
set -eu

PACKAGES="cmake g++ make pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
libreoffice-writer libreoffice-dev fonts-dejavu-core xdg-utils qt6-translations-l10n
dpkg-dev file desktop-file-utils"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "Packages missing ($missing) and neither root nor sudo is available." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get update
# shellcheck disable=SC2086
$as_root apt-get install -y --no-install-recommends $missing

#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what building, running and testing VelkLauncher needs on Debian 12
# or 13. Idempotent: only missing packages are installed. As a normal user it
# prints the one apt-get line to run as root instead.
#
# "a|b" names a package that differs between releases: the first of them this
# machine's archive has is the one wanted (Qt 6.7 moved the SVG plugins out of
# libqt6svg6 into qt6-svg-plugins).
set -euo pipefail

packages=(
    # build
    cmake g++ ninja-build pkg-config dpkg-dev file
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libstartup-notification0-dev libx11-dev libxrandr-dev libxtst-dev libxfixes-dev libxcb1-dev libxss-dev libpam0g-dev libgl-dev
    # run
    x11-xserver-utils psmisc fonts-dejavu-core openbox tint2 xdg-utils
    # icon themes and Qt's scalable icons
    'qt6-svg-plugins|libqt6svg6' hicolor-icon-theme adwaita-icon-theme
    # the demo layout's applications
    xterm x11-apps
    # a second terminal x-terminal-emulator can be: terminal entries are tested in both
    lxterminal
    # tests: a real X server, window manager and X clients
    xvfb x11-utils xdotool util-linux fluxbox
    # tests: a real accessibility bus and a client that reads it
    dbus-daemon at-spi2-core python3-pyatspi
    # tests: the session's screen reader and speech, a real display manager
    orca speech-dispatcher lightdm gir1.2-lightdm-1 xdg-user-dirs locales libglib2.0-bin
    # real desktop entries and icons: terminal programs, a Qt and a GTK program;
    # desktop actions of a Qt and a GTK program
    vim htop featherpad gpicview mousepad
    # fuzzing: clang with libFuzzer and the sanitizers' runtimes
    clang libclang-rt-dev
    # the package test: man pages, a throw-away user and Debian's checks
    man-db passwd lintian desktop-file-utils
)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}
# The package of "a|b" the archive offers (the first one if apt knows none:
# before the first "apt-get update" it knows nothing).
pick() {
    local alt alts
    case "$1" in *'|'*) ;; *) echo "$1"; return ;; esac
    IFS='|' read -r -a alts <<<"$1"
    for alt in "${alts[@]}"; do
        apt-cache show --no-all-versions "$alt" >/dev/null 2>&1 && { echo "$alt"; return; }
    done
    echo "${alts[0]}"
}
find_missing() {
    missing=()
    for p in "${packages[@]}"; do
        p=$(pick "$p")
        installed "$p" || missing+=("$p")
    done
}
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
find_missing
[ ${#missing[@]} -eq 0 ] && exit 0
apt-get install -y -qq --no-install-recommends "${missing[@]}"

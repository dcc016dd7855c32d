#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds VelkLauncher and runs it on the bundled demo layout.
#
#   scripts/demo.sh [--lang de] [--mode home|business|student|accessibility]
#                   [--size 1024x768] [--shot FILE.png] [--seconds N]
#                   [--show desktop|menu|question|lock]
#
# With a screen (DISPLAY set) the launcher runs in a nested X server window
# (Xephyr) with openbox and the session's task list (tint2), until that window
# is closed or the session control's Log out ends the demo. Without one it runs
# on a virtual X server with one program open, saves a screen shot (default
# build/demo-<mode>-<lang>.png) and stops; --show picks what the shot shows:
# the desktop, the session control's menu, its question before Log out, or
# the locked screen. The demo's lock takes the password "demo".
#
# The machine is not changed: the launcher sees the build tree's skins,
# translations and mode through a private mount namespace, and a throw-away HOME.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build

lang=en mode=home size=1024x768 shot= seconds=4 show=desktop
while [ $# -gt 0 ]; do
    case "$1" in
        --lang) lang=$2; shift ;;
        --mode) mode=$2; shift ;;
        --size) size=$2; shift ;;
        --shot) shot=$2; shift ;;
        --seconds) seconds=$2; shift ;;
        --show) show=$2; shift ;;
        -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
        *) echo "demo: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
    shift
done
case "$mode" in *[!a-z]*|"") echo "demo: a mode is one lower-case word" >&2; exit 2 ;; esac
case "$lang" in *[!A-Za-z_]*|"") echo "demo: a language is a code such as de or de_DE" >&2; exit 2 ;; esac
case "$show" in desktop|menu|question|lock) ;; *) echo "demo: --show takes desktop, menu, question or lock" >&2; exit 2 ;; esac

if [ -z "${VELK_DEMO_INSIDE:-}" ]; then
    if [ -n "${DISPLAY:-}" ] && ! command -v Xephyr >/dev/null; then
        if [ "$(id -u)" = 0 ]; then
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xserver-xephyr >/dev/null
        else
            echo "demo: to show the launcher in a window, run as root: apt-get install -y xserver-xephyr" >&2
            exit 1
        fi
    fi
    "$top/scripts/build.sh" "$build"
    export VELK_DEMO_INSIDE=1
    if [ "$(id -u)" = 0 ]; then
        exec unshare --mount --pid --fork --kill-child --mount-proc "$0" --lang "$lang" --mode "$mode" \
            --size "$size" --seconds "$seconds" --show "$show" ${shot:+--shot "$shot"}
    fi
    exec unshare --user --map-root-user --mount --pid --fork --kill-child --mount-proc "$0" --lang "$lang" \
        --mode "$mode" --size "$size" --seconds "$seconds" --show "$show" ${shot:+--shot "$shot"}
fi

# Inside the private namespaces: lay the build tree out at the installed paths.
mount --make-rprivate /
data=/opt/morvane/share/VelkLauncher
mount -t tmpfs -o mode=755 velk-demo /opt
mkdir -p "$data" /opt/morvane/bin
cp "$build"/data/skins/*.png "$build"/data/skins/*.jpg "$data/"
mkdir -p "$data/messages"
cp "$build"/data/translations/*.qm "$data/messages/" 2>/dev/null || true
printf '#!/bin/sh\necho %s\n' "$mode" >/opt/morvane/bin/uistyle
chmod 755 /opt/morvane/bin/uistyle

home=$(mktemp -d /tmp/velk-demo-home.XXXXXX)
mkdir -p "$home/.VelkLauncher"
cp "$build/data/demo/simpleui.rc" "$home/.VelkLauncher/simpleui.rc"
export HOME=$home USER=${USER:-$(id -un)} XDG_RUNTIME_DIR=$home/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# Only the launcher gets the language: this shell may not have that locale.
if [ "$lang" = en ]; then locale=C.UTF-8; else
    case "$lang" in *_*) locale=$lang.UTF-8 ;; *) locale=${lang}_$(echo "$lang" | tr a-z A-Z).UTF-8 ;; esac
fi
export QT_QPA_PLATFORM=xcb
# The session control: a stand-in for the session program ends the demo on
# Log out (this script is the namespace's first process, which the launcher
# never takes for the session); the lock's password checker takes "demo".
trap 'exit 0' TERM
(trap 'kill -TERM 1; exit 0' TERM; while sleep 1; do :; done) &
export VELK_SESSION_PID=$!
checker=/usr/bin/kcheckpass
mkdir -p "$home/bin-upper" "$home/bin-work"
if mount -t overlay velk-demo-bin -o "lowerdir=${checker%/*},upperdir=$home/bin-upper,workdir=$home/bin-work" \
    "${checker%/*}" 2>/dev/null; then
    printf '#!/bin/sh\n[ "$(cat)" = demo ]\n' >"$checker"
    chmod 755 "$checker"
fi
panel() { # the task list of the X session, with its shipped configuration
    if command -v tint2 >/dev/null; then tint2 -c "$top/data/xsession/tint2rc" >/dev/null 2>&1 & fi
}

start_x() { # $1: the X server command line without display
    local fd=$home/displayfd
    : >"$fd"
    "$@" -displayfd 9 9>"$fd" >"$home/x.log" 2>&1 &
    for _ in $(seq 1 200); do grep -q '[0-9]' "$fd" && break; sleep 0.05; done
    DISPLAY=:$(tr -dc '0-9' <"$fd")
    [ "$DISPLAY" != : ] || { cat "$home/x.log" >&2; echo "demo: the X server did not start" >&2; exit 1; }
    export DISPLAY
}

if [ -n "${DISPLAY:-}" ]; then
    start_x Xephyr -screen "$size" -title "VelkLauncher demo ($mode, $lang)" -no-host-grab
    xserver=$!
    openbox --sm-disable >/dev/null 2>&1 &
    sleep 0.5
    panel
    LC_ALL=$locale "$build/launcher/shell/VelkLauncher" &
    echo "demo: VelkLauncher runs in the Xephyr window; close that window or log out to stop."
    echo "demo: the session control beside Help (or Ctrl+Alt+Delete) locks with the password \"demo\"."
    wait "$xserver" || true
else
    start_x Xvfb -screen 0 "${size}x24" -nolisten tcp
    openbox --sm-disable >/dev/null 2>&1 &
    sleep 0.5
    panel
    LC_ALL=$locale "$build/launcher/shell/VelkLauncher" &
    launcher=$!
    sleep 1
    # A program above the desktop, and its button in the task list.
    xlogo -geometry 260x220+640+380 >/dev/null 2>&1 &
    sleep "$seconds"
    kill -0 "$launcher" 2>/dev/null || { echo "demo: VelkLauncher stopped early" >&2; exit 1; }
    case "$show" in
        menu) xdotool key ctrl+alt+Delete ;;
        question) xdotool key ctrl+alt+Delete; sleep 0.5; xdotool key Down; sleep 0.3; xdotool key Return ;;
        lock) xdotool key ctrl+alt+l ;;
    esac
    [ "$show" = desktop ] || sleep 1.5
    shot=${shot:-$build/demo-$mode-$lang.png}
    "$build/tools/xshot/velk-xshot" "$shot"
    echo "demo: VelkLauncher ran on a virtual screen; screen shot: $shot"
fi

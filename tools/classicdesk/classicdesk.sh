#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Hands the running X session over to a full desktop. Started by VelkLauncher
# without arguments and not waited for; whatever starts here owns the session.

PATH=${PATH:-/usr/local/bin:/usr/bin:/bin}

# The session's own window manager and the launcher's session script are not
# full desktops: starting them again would only fail or loop back here.
not_a_desktop() {
    case "$(basename "$(readlink -f "$1")")" in
        openbox-session | velk-session) return 0 ;;
    esac
    return 1
}

manager=$(command -v x-session-manager 2>/dev/null)
if [ -n "$manager" ] && ! not_a_desktop "$manager"; then
    exec "$manager"
fi

# Debian's desktops, by their start commands.
for desktop in startplasma-x11 startkde gnome-session cinnamon-session mate-session \
    startxfce4 startlxqt startlxde; do
    if command -v "$desktop" >/dev/null 2>&1; then
        exec "$desktop"
    fi
done

echo "classicdesk.sh: no full desktop is installed (no x-session-manager and none of" \
    "startplasma-x11, startkde, gnome-session, cinnamon-session, mate-session, startxfce4," \
    "startlxqt, startlxde)." >&2
exit 1

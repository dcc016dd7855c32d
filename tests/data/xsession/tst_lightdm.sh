#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The session through a real display manager: lightdm from Debian, its X
# server an Xvfb, the project installed from this build tree, a local user
# with a password. Autologin first, then a password login through a greeter
# without a face (lightdmgreeter.py); each time the launcher appears, the
# accessibility bus and the autostart entries run, log out (SIGTERM to
# VELK_SESSION_PID, as the launcher's Log out sends it) brings the greeter
# back and leaves nothing of the session running.
#
#   tst_lightdm.sh BUILD_DIR         (run under tests/harness/vtest)
#
# Nothing of the machine changes: /etc, /var, /usr and /run are overlays whose
# changes live in memory, in the test's own mount namespace (the user, the
# display manager's configuration and state, the installed files), and the
# test's PID namespace ends every process it started.
set -uo pipefail

skip() {
    echo "SKIP: $*"
    exit 77
}
abort() {
    echo "FAIL: $*" >&2
    [ -n "${work:-}" ] && [ -d "$work/log" ] && tail -n 40 "$work"/log/*.log >&2
    exit 1
}

build=${1:?usage: tst_lightdm.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${VTEST_INSIDE:-}" ] || abort "run this under tests/harness/vtest"
read -r inside outside count </proc/self/uid_map
[ "$inside $outside $count" = "0 0 4294967295" ] || skip "a display manager needs the real root user"
for program in lightdm Xvfb dbus-daemon useradd chpasswd xprop xdotool; do
    command -v "$program" >/dev/null || abort "$program is missing (scripts/setup-deps.sh)"
done
/usr/bin/python3 -c 'import gi; gi.require_version("LightDM", "1")' 2>/dev/null ||
    abort "lightdm's greeter library for Python is missing (gir1.2-lightdm-1, scripts/setup-deps.sh)"

work=$(mktemp -d /tmp/velk-dm.XXXXXX)
chmod 755 "$work"
for dir in /etc /var /usr /run; do
    layer=$work/layers${dir//\//-}
    mkdir -p "$layer/upper" "$layer/work"
    mount -t overlay overlay -o "lowerdir=$dir,upperdir=$layer/upper,workdir=$layer/work" "$dir" ||
        abort "cannot lay an overlay over $dir"
done

# The project as its package installs it.
cmake --install "$build" >"$work/install.log" 2>&1 || abort "cmake --install failed: $(tail -n 5 "$work/install.log")"
session_entry=$(grep -l '^Exec=.*velk-session' /usr/share/xsessions/*.desktop 2>/dev/null | head -n 1)
[ -n "$session_entry" ] || abort "no installed session entry starts velk-session"
session_name=$(basename "$session_entry" .desktop)

# A local user with a password made here, never shown.
user=velktest
useradd -m -s /bin/bash "$user" || abort "useradd failed"
password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
printf '%s:%s\n' "$user" "$password" | chpasswd || abort "chpasswd failed"
home=$(getent passwd "$user" | cut -d: -f6)

# Containers may not set the audit login uid; the display manager's PAM
# stacks must not fail the session on that.
sed -i 's/^session\s\+required\s\+pam_loginuid\.so/session optional pam_loginuid.so/' \
    /etc/pam.d/lightdm /etc/pam.d/lightdm-autologin

# An autostart entry of the system's that records the user it ran for.
records=$work/records
mkdir -p "$records" && chmod 1777 "$records"
cat >/etc/xdg/autostart/velk-test-marker.desktop <<ENTRY
[Desktop Entry]
Type=Application
Name=Test marker
Exec=sh -c "id -un >> $records/autostart"
ENTRY

# The X server: an Xvfb, without the options only a real X server knows.
cat >"$work/xserver" <<'SERVER'
#!/bin/bash
keep=()
while [ $# -gt 0 ]; do
    case "$1" in
        vt[0-9]* | -novtswitch | -keeptty) ;;
        *) keep+=("$1") ;;
    esac
    shift
done
exec Xvfb "${keep[@]}" -screen 0 1024x768x24 +extension XTEST
SERVER
chmod 755 "$work/xserver"
cp "$here/lightdmgreeter.py" "$work/greeter.py"
chmod 644 "$work/greeter.py"
cat >/usr/share/xgreeters/velk-test-greeter.desktop <<GREETER
[Desktop Entry]
Name=Test greeter
Type=Application
Exec=/usr/bin/python3 $work/greeter.py $records
GREETER
mkdir -p /etc/lightdm
cat >/etc/lightdm/lightdm.conf <<CONF
[LightDM]
logind-check-graphical=false
[Seat:*]
xserver-command=$work/xserver
greeter-session=velk-test-greeter
user-session=$session_name
autologin-user=$user
autologin-user-timeout=0
autologin-session=$session_name
CONF

# The system bus the display manager registers on: one of the test's own,
# also where the machine runs one, so that the machine's bus never sees it.
rm -f /run/dbus/system_bus_socket /run/dbus/pid
mkdir -p /run/dbus
dbus-daemon --system --fork || abort "cannot start a system bus"

mkdir -p "$work/log"
lightdm -d --log-dir="$work/log" >"$work/log/lightdm-stdout.log" 2>&1 &
dm=$!

wait_for() { # SECONDS DESCRIPTION COMMAND...
    local seconds=$1 what=$2
    shift 2
    for _ in $(seq $((seconds * 20))); do
        "$@" >/dev/null 2>&1 && return 0
        kill -0 "$dm" 2>/dev/null || abort "lightdm ended while waiting for $what"
        sleep 0.05
    done
    abort "no $what within $seconds s"
}
user_processes() { pgrep -u "$user" >/dev/null; }
no_user_processes() { ! pgrep -u "$user" >/dev/null; }
launcher_shown() {
    DISPLAY=$display XAUTHORITY=$xauthority xdotool search --onlyvisible --classname VelkLauncher >/dev/null
}
accessibility_bus() {
    DISPLAY=$display XAUTHORITY=$xauthority xprop -root AT_SPI_BUS | grep -q 'unix:'
}
greeters() { grep -c '^up$' "$records/greeter" 2>/dev/null || echo 0; }
greeters_more_than() { [ "$(greeters)" -gt "$1" ]; }
autostart_runs() { [ "$(grep -c "^$user\$" "$records/autostart" 2>/dev/null)" -ge "$1" ]; }

# One session: it comes up with everything in it, and log out ends it.
check_session() { # HOW RUN
    local how=$1 run=$2 launcher environ session_pid before
    wait_for 60 "launcher of the $how session" pgrep -u "$user" -x VelkLauncher
    launcher=$(pgrep -u "$user" -x VelkLauncher | head -n 1)
    environ=$(tr '\0' '\n' <"/proc/$launcher/environ")
    display=$(sed -n 's/^DISPLAY=//p' <<<"$environ")
    xauthority=$(sed -n 's/^XAUTHORITY=//p' <<<"$environ")
    session_pid=$(sed -n 's/^VELK_SESSION_PID=//p' <<<"$environ")
    [ "$(cat "/proc/$session_pid/comm" 2>/dev/null)" = velk-session ] ||
        abort "$how: VELK_SESSION_PID ($session_pid) is not the session program"
    [ "$(stat -c %U "/proc/$session_pid")" = "$user" ] || abort "$how: the session does not run as $user"
    grep -q '^XDG_CURRENT_DESKTOP=Velk$' <<<"$environ" || abort "$how: XDG_CURRENT_DESKTOP is not Velk"
    wait_for 30 "launcher window in the $how session" launcher_shown
    wait_for 30 "accessibility bus in the $how session" accessibility_bus
    wait_for 30 "autostart entry in the $how session" autostart_runs "$run"
    wait_for 30 "user folders in the $how session" test -d "$home/Documents"
    echo "ok: $how: the launcher is up on $display, with the accessibility bus and the autostart entries"

    before=$(greeters)
    kill -TERM "$session_pid" || abort "$how: cannot signal the session"
    wait_for 30 "greeter after the $how session" greeters_more_than "$before"
    wait_for 30 "end of every process of the $how session" no_user_processes
    echo "ok: $how: log out brought the greeter back and left nothing of $user running"
}

check_session autologin 1

# What a person types into the greeter, for it alone to read.
type_in_greeter() { # USER PASSWORD
    (umask 077 && printf '%s\n%s\n' "$1" "$2" >"$records/.login") &&
        chown lightdm "$records/.login" && mv "$records/.login" "$records/login"
}

# A password login through the greeter: a wrong password first.
type_in_greeter "$user" "not-the-password"
wait_for 30 "refusal of a wrong password" grep -q '^refused$' "$records/greeter"
user_processes && abort "a wrong password started a session"
type_in_greeter "$user" "$password"
wait_for 30 "authentication of the right password" grep -q '^authenticated$' "$records/greeter"
check_session "password login" 2

# What lightdm made of the X server's command line, for a person looking.
grep -m 1 "Launching process.*$work/xserver" "$work/log/lightdm.log" || true
kill -TERM "$dm"
wait "$dm" 2>/dev/null
echo "ok: lightdm ended"
exit 0

#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package from the build tree and checks it the way Debian
# does (lintian, desktop-file-validate); installs it with apt-get in a
# throw-away root, checks that its files land where the programs look for
# them and that the shipped layout checks clean, then purges it and checks
# that nothing of it is left. Last, upgrades to it from a previous build and
# checks that a site's changes to its settings outlive the upgrade but not
# the purge.
#
#   tst_package.sh PACKAGE_CONF      (run under tests/harness/vtest)
#
# The throw-away root is an overlay over the machine's own root whose upper
# layers are tmpfs: every change dpkg makes there lives in memory and is gone
# with this test's mount namespace. dpkg and apt-get only ever run chrooted
# into it (in_root), never on the machine itself. It is a root of its own,
# whatever the machine has installed: a layer over the machine's files purges
# the machine's own copy of the package, if any; the fresh installation goes
# into a root where what the package only recommends is removed as well (its
# Depends alone must do), the upgrade into one where it is installed.
#
# "A && B || fail" is meant throughout (the check fails when either test
# does), and ${Field} in single quotes is dpkg-query's own format.
# shellcheck disable=SC2015,SC2016
set -uo pipefail

skip() {
    echo "SKIP: $*"
    exit 77
}
abort() {
    echo "FAIL: $*" >&2
    exit 1
}

conf=${1:?usage: tst_package.sh PACKAGE_CONF}
[ -r "$conf" ] || abort "cannot read $conf"
# shellcheck source=/dev/null
. "$conf"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The mounts below must die with a private mount namespace.
[ -n "${VTEST_INSIDE:-}" ] || abort "run this under tests/harness/vtest"
case "$SANITIZE" in
    ON | on | TRUE | true | 1 | YES | yes)
        skip "the programs of this build carry the sanitizers; the package ships plain builds" ;;
esac
[ "$PREFIX" = /usr ] ||
    skip "the Debian package is made for the install prefix /usr; this build has $PREFIX (configure with -DCMAKE_INSTALL_PREFIX=/usr)"
# dpkg must own the files it installs as the real root; a user namespace's
# root sees the machine's files as owned by nobody.
read -r inside outside count </proc/self/uid_map
[ "$inside $outside $count" = "0 0 4294967295" ] || skip "installing a package needs the real root user"
[ -r "$CPACK_CONFIG" ] || abort "no $CPACK_CONFIG: configure and build the project first"

work=$(mktemp -d /tmp/velk-package.XXXXXX)
root=$work/root
pkg=velklauncher
sys_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
user_path=/usr/local/bin:/usr/bin:/bin:/usr/games

in_root() {
    chroot "$root" /usr/bin/env -i PATH=$sys_path HOME=/root LC_ALL=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
# Runs a command in the root, shows its output only when it fails.
in_root_logged() {
    local log=$work/last.log
    if ! in_root "$@" >"$log" 2>&1; then
        cat "$log" >&2
        return 1
    fi
}

# --- the package ------------------------------------------------------------
"$CPACK" -G DEB --config "$CPACK_CONFIG" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; abort "cpack could not build the package"; }
debs=("$work/cpack/${pkg}"_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || abort "cpack gave no single ${pkg}_*.deb: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)

# --- Debian's checks --------------------------------------------------------
# No error and no warning: the files below /opt are there by design, and the
# package's override file says so. Of the hints, those of the hardening
# features are held too, all but the fortified functions' one: that guesses
# from the functions a program calls, and a program whose every call has
# sizes the compiler can prove safe calls no fortified function at all.
lintian --tag-display-limit 0 -I "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
grep -v -e '^N:' -e '^running with root privileges' "$work/lintian.log" |
    grep -E '^[EW]: |^I: .*hardening-no-(bindnow|relro|pie)' >"$work/lintian.findings"
[ -s "$work/lintian.findings" ] && fail "lintian: $(cat "$work/lintian.findings")"
grep -q '^[EW]: ' "$work/lintian.log" || [ $lintian_status = 0 ] ||
    fail "lintian failed (status $lintian_status): $(cat "$work/lintian.log")"

# Every desktop entry the package ships. The session entry's DesktopNames key
# is what display managers read to set XDG_CURRENT_DESKTOP for the session;
# the validator does not know that key yet and calls it an error: that one
# message, on that one file, is accepted.
mkdir "$work/tree"
dpkg-deb -x "$deb" "$work/tree" || abort "dpkg-deb cannot unpack $deb"
session=/usr/share/xsessions/velk.desktop
desktop_names_error='error: file contains key "DesktopNames" in group "Desktop Entry", but keys extending the format should start with "X-"'
entries=0
while IFS= read -r -d '' entry; do
    entries=$((entries + 1))
    messages=$(desktop-file-validate "$entry" 2>&1 | sed "s|^$work/tree||")
    [ "${entry#"$work/tree"}" = "$session" ] &&
        messages=$(grep -vxF "$session: $desktop_names_error" <<<"$messages")
    [ -z "$messages" ] || fail "desktop-file-validate: $messages"
done < <(find "$work/tree" -name '*.desktop' -type f -print0)
[ $entries -gt 1 ] || fail "found $entries desktop entries in the package"

# --- the throw-away root ---------------------------------------------------
# The lowest layer is the machine's root file system alone, without the file
# systems mounted on it (this test's own /tmp, /opt and /home).
lower=$work/lower
mkdir -p "$lower" "$root" "$work/view" "$work/layers"
mount --bind -o ro / "$lower" || abort "cannot bind the machine's root"
mount -t tmpfs -o mode=755 velk-package-layers "$work/layers" || abort "cannot mount the layers' tmpfs"

# mount_root LAYER BELOW: the root at $root, changes going to the new layer
# LAYER, over BELOW (overlay lower layers, topmost first). $work/view shows
# BELOW alone, read-only: what the root held before anything was done in it.
mount_root() {
    local layer=$work/layers/$1 below=$2 d
    mkdir "$layer" "$layer/upper" "$layer/work" || abort "cannot make the layer $1"
    mount -t overlay velk-package-root \
        -o "lowerdir=$below,upperdir=$layer/upper,workdir=$layer/work" "$root" ||
        abort "cannot mount the overlay root"
    [ "$(findmnt -n -o FSTYPE --mountpoint "$root")" = overlay ] || abort "$root is no overlay; not installing anything"
    upper=$layer/upper
    if [ "${below#*:}" != "$below" ]; then
        mount -t overlay velk-package-view -o "lowerdir=$below" "$work/view" || abort "cannot mount the view of $below"
    else
        mount --bind -o ro "$below" "$work/view" || abort "cannot bind $below"
    fi
    for d in proc sys dev; do
        mount --rbind "/$d" "$root/$d" || abort "cannot bind /$d"
        mount --make-rslave "$root/$d"
    done
    for d in tmp run; do
        mount -t tmpfs -o mode=755 "velk-package-$d" "$root/$d" || abort "cannot mount /$d"
    done
    chmod 1777 "$root/tmp"
}
unmount_root() {
    umount -R "$root" || abort "cannot unmount the root"
    umount "$work/view" || abort "cannot unmount the view"
}

# The base: the machine's files with a package database of their own, taken
# while dpkg is not half-way through a change there (the overlay would show
# the machine's own installs as they happen, and apt-get here would then find
# dpkg "interrupted"), and without the machine's own copy of this package.
mount_root base "$lower"
rm -rf "$root/var/lib/dpkg" && mkdir -m 755 "$root/var/lib/dpkg" || abort "cannot empty /var/lib/dpkg"
for try in $(seq 600); do
    cp -a "$lower/var/lib/dpkg/." "$root/var/lib/dpkg/" || abort "cannot copy the package database"
    [ -z "$(ls -A "$root/var/lib/dpkg/updates")" ] && break
    [ "$try" = 600 ] && abort "dpkg on this machine has been busy for a minute"
    find "$root/var/lib/dpkg" -mindepth 1 -delete
    sleep 0.1
done
case "$(in_root dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" in
    "" | "unknown ok not-installed" | "purge ok not-installed") ;;
    *)
        in_root_logged dpkg --purge "$pkg" || abort "cannot purge the machine's own $pkg in the throw-away root"
        # Where the package was the last user of /opt, dpkg took that too.
        [ -d "$lower/opt" ] && mkdir -p -m 755 "$root/opt"
        ;;
esac
# What a hand installation (make install, cmake --install) left of the
# package's paths belongs to no package, and a fresh machine has none of it:
# left in place, the purge would take the site files it finds in /etc/velk.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed -e 's|^\./|/|' -e 's|/$||' -e '/^$/d' >"$work/contents"
mapfile -t paths <"$work/contents"
in_root dpkg-query -S "${paths[@]}" 2>&1 >/dev/null |
    sed -n 's/^dpkg-query: no path found matching pattern //p' | sort -r |
    while IFS= read -r path; do
        # Deepest first, so a folder is left once it holds nothing but what went.
        if [ -d "$root$path" ] && [ ! -L "$root$path" ]; then
            rmdir "$root$path" 2>/dev/null || true
        elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
            rm -f "$root$path" || abort "cannot remove the hand-installed $path in the throw-away root"
        fi
    done
[ -d "$lower/opt" ] && mkdir -p -m 755 "$root/opt"
unmount_root
base=$work/layers/base/upper:$lower

# Without what the package recommends (and whatever needs that).
names() { # RELATIONS -> one package name a line
    tr ',|' '\n' <<<"$1" | sed -e 's/(.*)//' -e 's/:.*//' -e 's/[[:space:]]//g' -e '/^$/d'
}
mount_root norecommends "$base"
recommended=()
for want in $(names "$(dpkg-deb -f "$deb" Recommends)"); do
    [ "$(in_root dpkg-query -W -f='${Status}' "$want" 2>/dev/null)" = "install ok installed" ] && recommended+=("$want")
done
[ ${#recommended[@]} = 0 ] || in_root_logged apt-get remove -y "${recommended[@]}" ||
    abort "cannot remove the recommended ${recommended[*]} in the throw-away root"
unmount_root

# The root of the fresh installation. A fresh machine's /opt is empty, and
# the test's own scratch space stays out of the upper layer, which must show
# only what dpkg changed.
mount_root fresh "$work/layers/norecommends/upper:$base"
mount -t tmpfs -o mode=755 velk-package-opt "$root/opt" || abort "cannot mount /opt"
mkdir -m 755 "$root/tmp/deb"
install -m 644 "$deb" "$root/tmp/deb/"
debname=$(basename "$deb")

# What of the package's paths the root had before, so that removal can be
# told apart from paths that belong to others as well.
declare -A existed=()
note_existing() {
    existed=()
    while IFS= read -r path; do
        [ -e "$root$path" ] && existed[$path]=1
    done <"$work/contents"
}
note_existing

# --- install ----------------------------------------------------------------
# Everything the package needs is on the machine already; the test has no
# network, so apt-get must get by without downloading.
in_root_logged sh -c "cd /tmp/deb && apt-get install -y --no-install-recommends ./$debname" ||
    abort "apt-get install --no-install-recommends ./$debname failed in the throw-away root"

in_root dpkg -L "$pkg" | sed -e '/^\/\.$/d' -e 's|/$||' >"$work/installed" ||
    abort "dpkg -L $pkg lists nothing after the installation"
while IFS= read -r path; do
    [ -e "$root$path" ] || [ -L "$root$path" ] || fail "dpkg lists $path, which is not there"
done <"$work/installed"

# PATH inside the root, with links followed there (a link's absolute target
# names a path in the root, not on the machine).
in_root_path() {
    local real
    real=$(chroot "$root" readlink -f "$1") || return 1
    echo "$root$real"
}
expect_file() { # PATH [x]
    local file
    file=$(in_root_path "$1")
    if [ -z "$file" ] || [ ! -f "$file" ]; then
        fail "missing: $1"
    elif [ "${2:-}" = x ] && [ ! -x "$file" ]; then
        fail "not executable: $1"
    fi
}
expect_link() { # PATH TARGET
    local target
    target=$(readlink "$root$1")
    [ "$target" = "$2" ] || fail "$1 is no link to $2 (it points to '$target')"
}

# Programs, on the PATH a user gets, so that the customiser's
# "killall -s 10 VelkLauncher" and the session find them by name.
for prog in VelkLauncher VelkCustomizer velk-layout velk-session; do
    expect_file "$BINDIR/$prog" x
done
for prog in VelkLauncher VelkCustomizer velk-layout; do
    found=$(chroot "$root" /usr/bin/env -i PATH=$user_path sh -c "command -v $prog")
    [ "$found" = "$BINDIR/$prog" ] || fail "$prog on a user's PATH is '$found', not $BINDIR/$prog"
done
expect_file "$UISTYLE" x
# The administrator finds the mode tool on the PATH, as the documents show it.
if [ -n "$UISTYLE_LINK" ]; then
    expect_link "$UISTYLE_LINK" "$UISTYLE"
    found=$(chroot "$root" /usr/bin/env -i PATH=$sys_path sh -c "command -v $(basename "$UISTYLE")")
    [ "$found" = "$UISTYLE_LINK" ] || fail "$(basename "$UISTYLE") on root's PATH is '$found', not $UISTYLE_LINK"
fi
expect_file "$KCHECKPASS" x
expect_file "$CLASSICDESK" x

# The system-wide layout is the real one; the demo's installed form names the
# desktop entries installed beside it. Neither refers to the build tree.
expect_file "$DATA_DIR/simpleui.rc"
expect_file "$DATA_DIR/demo/simpleui.rc"
cmp -s "$SYSTEM_LAYOUT" "$(in_root_path "$DATA_DIR/simpleui.rc")" || fail "$DATA_DIR/simpleui.rc is not the system layout"
# The system layout is the administrator's to change: a configuration file,
# which the launcher's fixed path links to.
if [ -n "$SYSTEM_LAYOUT_CONF" ]; then
    expect_link "$DATA_DIR/simpleui.rc" "$SYSTEM_LAYOUT_CONF"
    in_root dpkg-query -W -f='${Conffiles}\n' "$pkg" | awk '{ print $1 }' | grep -qxF "$SYSTEM_LAYOUT_CONF" ||
        fail "$SYSTEM_LAYOUT_CONF is no configuration file of $pkg"
fi
# Every file the package puts in the site's folder is a configuration file.
site_dir=$(dirname "$SITE_CONF")
in_root dpkg-query -W -f='${Conffiles}\n' "$pkg" | awk '{ print $1 }' >"$work/conffiles"
while IFS= read -r path; do
    [ -d "$root$path" ] && continue
    case "$path" in
        "$site_dir"/*) grep -qxF "$path" "$work/conffiles" || fail "$path is no configuration file of $pkg" ;;
    esac
done <"$work/installed"
grep -qxF "$SITE_CONF" "$work/conffiles" || fail "$SITE_CONF is no configuration file of $pkg"
expect_file "$OPENBOX_KIOSK_CONFIG"
cmp -s "$DEMO_INSTALLED_LAYOUT" "$root$DATA_DIR/demo/simpleui.rc" ||
    fail "$DATA_DIR/demo/simpleui.rc is not the installed demo layout"
for layout in simpleui.rc demo/simpleui.rc; do
    if grep -qF "$BUILD_DIR" "$(in_root_path "$DATA_DIR/$layout")"; then fail "$DATA_DIR/$layout refers to the build tree"; fi
done
for entry in "$SOURCE_DIR"/data/demo/applications/*.desktop; do
    expect_file "$DATA_DIR/demo/applications/$(basename "$entry")"
done
[ -s "$SKINS_LIST" ] || fail "no skin list at $SKINS_LIST"
while IFS= read -r picture; do
    [ -n "$picture" ] && expect_file "$DATA_DIR/$picture"
done <"$SKINS_LIST"

# Translations: every catalogue the build compiled, byte for byte.
[ -z "$REQUIRED_QM" ] || expect_file "$MESSAGES_DIR/$REQUIRED_QM"
for qm in "$TRANSLATIONS_BUILD_DIR"/VelkLauncher_*.qm; do
    [ -f "$qm" ] || continue
    cmp -s "$qm" "$root$MESSAGES_DIR/$(basename "$qm")" || fail "$MESSAGES_DIR/$(basename "$qm") differs from the build's"
done

expect_file "${HELP_DIR%/}/en/desktop.html"
expect_file "${HELP_DIR%/}/de/desktop.html"

# PAM service of the password checker, with the files it includes.
expect_file "$PAM_DIR/$PAM_SERVICE"
if [ -f "$root$PAM_DIR/$PAM_SERVICE" ]; then
    while read -r word included _; do
        [ "$word" = "@include" ] && expect_file "$PAM_DIR/$included"
    done <"$root$PAM_DIR/$PAM_SERVICE"
fi

# The session entry, where display managers read them, the script it starts
# and the launcher that script runs.
[ "$XSESSIONS_DIR" = "${session%/*}" ] ||
    fail "the session entry goes to $XSESSIONS_DIR, where display managers do not look (${session%/*})"
expect_file "$session"
if [ -f "$root$session" ]; then
    for key in Exec TryExec; do
        target=$(sed -n "s/^$key=//p" "$root$session")
        [ -n "$target" ] || { fail "$session has no $key"; continue; }
        [ "${target#/}" != "$target" ] && [ -x "$root$target" ] || fail "$session: $key=$target is no installed program"
    done
    script=$(sed -n 's/^Exec=//p' "$root$session")
    # The session program holds the launcher's installed path.
    if [ -f "$root$script" ]; then
        grep -aqF -- "$BINDIR/VelkLauncher" "$root$script" || fail "$script does not start $BINDIR/VelkLauncher"
    fi
fi

# Manual pages, where man finds them: one for each program on the PATH and
# for the mode tool.
pages=$(sed -n "s|^$BINDIR/\([^/]*\)\$|\1|p" "$work/installed")
[ -n "$pages" ] || fail "the package installs nothing in $BINDIR"
for page in $pages "$(basename "$UISTYLE")"; do
    expect_file "$MANDIR/man1/$page.1.gz"
    gzip -t "$root$MANDIR/man1/$page.1.gz" 2>/dev/null || fail "$MANDIR/man1/$page.1.gz is no gzip file"
    if [ -x "$root/usr/bin/man" ]; then
        found=$(in_root man -w "$page" 2>&1)
        [ "$found" = "$MANDIR/man1/$page.1.gz" ] || fail "man -w $page: '$found'"
    fi
done

# The installed programs find every library they need.
while IFS= read -r path; do
    [ ! -L "$root$path" ] && [ -f "$root$path" ] && [ "$(head -c 4 "$root$path" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    echo "$path" >>"$work/elves"
    missing=$(in_root ldd "$path" 2>&1 | grep 'not found')
    [ -z "$missing" ] || fail "$path: $missing"
done <"$work/installed"
[ -s "$work/elves" ] || fail "the package holds no programs"

# --- the installed layout, in every mode ------------------------------------
# An empty HOME, so the system copy is the one read; the mode comes from the
# installed mode tool, set the way the manual page says.
run_check() { # MODE
    local home out status rest
    home=$(mktemp -d "$root/tmp/home.XXXXXX")
    out=$(chroot "$root" /usr/bin/env -i PATH=$user_path HOME="${home#"$root"}" USER=user LC_ALL=C.UTF-8 \
        velk-layout check 2>&1)
    status=$?
    # The system layout names programs a machine may lack: those stay hidden,
    # as meant; notes are no faults. Anything else is a fault of the installed files.
    rest=$(grep -v -e ' is not available: desktop entry not found: ' -e ': note: ' <<<"$out" || true)
    { [ $status = 0 ] || [ $status = 1 ]; } && [ -z "$rest" ] ||
        fail "velk-layout check in mode $1: status $status, output: $rest"
}
# The way the documents show it: by name, found on the PATH.
uistyle=$UISTYLE
[ -n "$UISTYLE_LINK" ] && uistyle=$(basename "$UISTYLE_LINK")
mode=$(in_root "$uistyle" mode | head -n 1)
[ "$mode" = home ] || fail "$uistyle mode prints '$mode' on a fresh install, not home"
run_check home
for m in business student accessibility; do
    if ! in_root_logged "$uistyle" set "$m"; then
        fail "$uistyle set $m failed"
        continue
    fi
    mode=$(in_root "$uistyle" mode | head -n 1)
    [ "$mode" = "$m" ] || fail "$UISTYLE mode prints '$mode' after 'set $m'"
    run_check "$m"
done

# --- the package's declared relations ---------------------------------------
status=$(in_root dpkg-query -W -f='${Status}' "$pkg")
[ "$status" = "install ok installed" ] || fail "dpkg status of $pkg: $status"
depends=$(in_root dpkg-query -W -f='${Depends}' "$pkg")
recommends=$(in_root dpkg-query -W -f='${Recommends}' "$pkg")
in_root dpkg -s "$pkg" | grep -q "^Depends: " || fail "dpkg -s $pkg lists no Depends"
names "$depends" | sort -u >"$work/depends"
# The libraries' packages (whose names differ between releases: libqt6core6,
# libqt6core6t64) are checked below by the files the programs load.
for need in x11-xserver-utils psmisc fonts-dejavu-core hicolor-icon-theme; do
    grep -qx "$need" "$work/depends" || fail "Depends lacks $need: $depends"
done
for want in openbox tint2 xdg-utils; do
    names "$recommends" | grep -qx "$want" || fail "Recommends lacks $want: $recommends"
done

# Every library a program loads directly, and the Qt plugins it needs on X
# (the xcb platform, JPEG for the login page picture, the SVG image and icon
# engine for scalable icons), must come from a package the Depends name: a
# fresh machine has nothing else. The package that holds them is the one the
# root has, whatever its name in this release.
owner() { # PATH -> package owning it, tried with and without /usr (merged /usr)
    local p=$1 cand line
    for cand in "$p" "/usr$p" "${p#/usr}" "$(readlink -f "$root$p" | sed "s|^$root||")"; do
        line=$(in_root dpkg -S "$cand" 2>/dev/null | grep -v '^diversion' | grep -F ": $cand" | head -n 1)
        [ -n "$line" ] && { echo "${line%%:*}"; return 0; }
    done
    return 1
}
needed_from() { # ELF-PATH -> the paths of the libraries it names as NEEDED
    local elf=$1 sonames
    sonames=$(readelf -d "$root$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
    in_root ldd "$elf" | awk -v names=" $sonames" '$2 == "=>" && index(names, " " $1 " ") { print $3 }'
}
{
    while IFS= read -r elf; do needed_from "$elf"; done <"$work/elves"
    echo "${QT_PLUGIN_DIR%/}/platforms/libqxcb.so"
    echo "${QT_PLUGIN_DIR%/}/imageformats/libqjpeg.so"
    echo "${QT_PLUGIN_DIR%/}/imageformats/libqsvg.so"
    echo "${QT_PLUGIN_DIR%/}/iconengines/libqsvgicon.so"
} | sort -u >"$work/libraries"
[ -s "$work/libraries" ] || fail "found no libraries the programs need"
while IFS= read -r lib; do
    who=$(owner "$lib") || { fail "no package owns $lib"; continue; }
    grep -qx "$who" "$work/depends" || fail "$lib comes from $who, which Depends does not name: $depends"
done <"$work/libraries"

# --- purge ------------------------------------------------------------------
purge() { # WHEN: removes the package with its settings, checks nothing is left
    in_root_logged apt-get remove --purge -y "$pkg" || fail "$1: apt-get remove --purge $pkg failed"
    status=$(in_root dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)
    case "$status" in "" | "unknown ok not-installed" | "purge ok not-installed") ;; *) fail "$1: after the purge $pkg is '$status'" ;; esac

    while IFS= read -r path; do
        if [ -n "${existed[$path]:-}" ]; then
            [ -e "$root$path" ] || fail "$1: the purge removed $path, which was there before"
        elif [ -e "$root$path" ] || [ -L "$root$path" ]; then
            fail "$1: left after the purge: $path"
        fi
    done <"$work/installed"
    [ -e "$root$UISTYLE_CONF" ] && fail "$1: left after the purge: $UISTYLE_CONF (written by uistyle set)"
    left=$(find "$root/opt" -mindepth 1 2>/dev/null)
    [ -z "$left" ] && [ -d "$root/opt" ] || fail "$1: left in /opt after the purge: $left"
    # Whatever else changed in the root is in the upper layer: files and new
    # folders outside dpkg's and apt's own records, caches and logs are residue,
    # and so are removals (whiteouts) of files that were there before. The
    # desktop entries' MIME cache and, where the machine has mailcap, its
    # /etc/mailcap are the system's: their triggers rewrite them whenever a
    # package brings or takes a desktop entry.
    residue=$(cd "$upper" && find . -mindepth 1 \
        \( -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./var/cache -o -path ./var/log \
        -o -path ./usr/share/applications/mimeinfo.cache -o -path ./etc/mailcap \) -prune -o \
        \( -type d -exec sh -c '[ -d "$0/${1#./}" ]' "$work/view" {} \; \) -o -print | sed 's|^\.||')
    [ -z "$residue" ] || fail "$1: the package left changes in the root: $residue"
}
purge "fresh install"

# --- upgrade ----------------------------------------------------------------
# In a root with what the package recommends. The previous build is this one
# under a lower version. On it, the site adds a rule to the PAM service, sets
# the UI mode, with a note in the file, and generates its own system layout.
unmount_root
mount_root upgrade "$base"
mount -t tmpfs -o mode=755 velk-package-opt "$root/opt" || abort "cannot mount /opt"
mkdir -m 755 "$root/tmp/deb"
install -m 644 "$deb" "$root/tmp/deb/"
note_existing
previous_version="$version~previous"
"$CPACK" -G DEB --config "$CPACK_CONFIG" -B "$work/cpack-previous" -R "$previous_version" \
    >"$work/cpack-previous.log" 2>&1 ||
    { cat "$work/cpack-previous.log" >&2; abort "cpack could not build the previous package"; }
previous=("$work/cpack-previous/${pkg}_${previous_version}"_*.deb)
[ -f "${previous[0]}" ] || abort "cpack gave no ${pkg}_${previous_version}_*.deb"
install -m 644 "${previous[0]}" "$root/tmp/deb/"
in_root_logged sh -c "cd /tmp/deb && apt-get install -y ./$(basename "${previous[0]}")" ||
    abort "apt-get install of the previous package failed"

pam_file=$PAM_DIR/$PAM_SERVICE
echo "auth optional pam_warn.so # site rule" >>"$root$pam_file" || abort "cannot change $pam_file"
in_root_logged "$uistyle" set student || fail "$uistyle set student failed"
echo "# student machines, see the site's notes" >>"$root$UISTYLE_CONF" || abort "cannot change $UISTYLE_CONF"
cp "$root$pam_file" "$work/site-pam"
cp "$root$UISTYLE_CONF" "$work/site-uistyle.conf"
layout=$(in_root_path "$DATA_DIR/simpleui.rc")
in_root_logged velk-layout generate --out "$DATA_DIR/simpleui.rc" || fail "velk-layout generate --out $DATA_DIR/simpleui.rc failed"
cmp -s "$SYSTEM_LAYOUT" "$layout" && fail "velk-layout generate did not write $DATA_DIR/simpleui.rc"
[ -z "$SYSTEM_LAYOUT_CONF" ] || expect_link "$DATA_DIR/simpleui.rc" "$SYSTEM_LAYOUT_CONF"
cp "$layout" "$work/site-layout"
# The site's own configuration: its groups and locks in the package's file,
# and files of its own beside it (a group's layout, a kiosk's window manager
# configuration), which no package owns.
printf '%s\n' '[group pupils]' 'layout = /etc/velk/layouts/pupils.rc' 'favorites = off' 'help = off' \
    >>"$root$SITE_CONF" || abort "cannot change $SITE_CONF"
mkdir -p "$root$site_dir/layouts" "$(dirname "$root$OPENBOX_KIOSK_SITE_CONFIG")" || abort "cannot add to $site_dir"
cp "$layout" "$root$site_dir/layouts/pupils.rc" || abort "cannot add a group's layout"
cp "$root$OPENBOX_KIOSK_CONFIG" "$root$OPENBOX_KIOSK_SITE_CONFIG" || abort "cannot add $OPENBOX_KIOSK_SITE_CONFIG"
site_files() {
    (cd "$root$site_dir" && find . -type f -exec sha256sum {} + | sort)
}
site_files >"$work/site-files" || abort "cannot list $site_dir"

in_root_logged sh -c "cd /tmp/deb && apt-get install -y ./$debname" ||
    abort "apt-get install ./$debname over the previous package failed"
now=$(in_root dpkg-query -W -f='${Version}' "$pkg")
[ "$now" = "$version" ] || fail "after the upgrade $pkg is at version '$now', not $version"
cmp -s "$work/site-pam" "$root$pam_file" || fail "the upgrade changed the site's $pam_file"
cmp -s "$work/site-uistyle.conf" "$root$UISTYLE_CONF" || fail "the upgrade changed the site's $UISTYLE_CONF"
cmp -s "$work/site-layout" "$(in_root_path "$DATA_DIR/simpleui.rc")" ||
    fail "the upgrade changed the site's generated $DATA_DIR/simpleui.rc"
mode=$(in_root "$uistyle" mode | head -n 1)
[ "$mode" = student ] || fail "$uistyle mode prints '$mode' after the upgrade, not the site's student"
# Every file of the site's folder, byte for byte, and no other.
site_files >"$work/site-files-after"
cmp -s "$work/site-files" "$work/site-files-after" ||
    fail "the upgrade changed the files of $site_dir: $(diff "$work/site-files" "$work/site-files-after" | tr '\n' ' ')"
# A purge takes the package's files; the site's own it would leave, so they go first.
rm -r "$root$site_dir/layouts" "$(dirname "$root$OPENBOX_KIOSK_SITE_CONFIG")"
purge "upgrade"
[ -e "$root$SITE_CONF" ] && fail "left after the purge: the site's $SITE_CONF"
[ -e "$root$pam_file" ] && fail "left after the purge: the site's $pam_file"
[ -n "$SYSTEM_LAYOUT_CONF" ] && [ -e "$root$SYSTEM_LAYOUT_CONF" ] && fail "left after the purge: the site's $SYSTEM_LAYOUT_CONF"

if [ $failures -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "PASS: $debname checked, installed, checked in every mode, purged, upgraded to and purged again in a throw-away root"
exit 0

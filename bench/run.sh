#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs VelkLauncher beside a bare Qt window, rofi and xfce4-appfinder on the
# same generated desktop entries (100, 400, 4000 and 10000 of them), in one
# interleaved run in the test sandbox (own Xvfb 1024x600 with openbox, the
# entries mounted over the system's folder), and writes a Markdown report:
#   bench/run.sh [BUILD_DIR] [velk-bench options, e.g. --runs 5 --sizes 100,4000]
# The two peers are installed from the distribution first when missing; they
# are needed only here, not by the build or the tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$(cd "$1" && pwd); shift; fi
if [ -z "${VTEST_INSIDE:-}" ]; then
    # A tree without a build system (binaries kept from an earlier build) is used as it is.
    if [ -f "$build/CMakeCache.txt" ]; then
        cmake -S "$top" -B "$build" -DVELK_BENCH=ON >/dev/null
        cmake --build "$build" --target VelkLauncher velk_skins velk-bench velk-bench-barewindow velk-bench-update
    fi
    missing=()
    command -v rofi >/dev/null || missing+=(rofi)
    command -v xfce4-appfinder >/dev/null || missing+=(xfce4-appfinder)
    if [ ${#missing[@]} -gt 0 ]; then
        sudo=()
        [ "$(id -u)" = 0 ] || sudo=(sudo)
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=300 \
            --no-install-recommends "${missing[@]}"
    fi
    exec "$top/tests/harness/vtest" --wm --screen 1024x600 -- "$0" "$build" "$@"
fi

mkdir -p /opt/morvane/share/VelkLauncher /opt/morvane/bin
cp "$build"/data/skins/*.png "$build"/data/skins/*.jpg /opt/morvane/share/VelkLauncher/
printf '#!/bin/sh\necho home\n' >/opt/morvane/bin/uistyle && chmod 755 /opt/morvane/bin/uistyle

# xfce4-appfinder keeps its settings in xfconf, reached over a session bus;
# it gets one of its own, as in its desktop. The other programs get none.
bus_pid=
if command -v dbus-daemon >/dev/null; then
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)
    VELK_BENCH_BUS=$(sed -n 1p <<<"$bus")
    bus_pid=$(sed -n 2p <<<"$bus")
    export VELK_BENCH_BUS
fi

cpu=$(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -n 1)
setup="Xvfb 1024x600x24 with openbox, $(nproc) CPUs ($cpu), Qt $(pkg-config --modversion Qt6Core 2>/dev/null || echo 6),"
setup+=" rofi $(rofi -v 2>/dev/null | head -n 1 | sed "s/^Version: //"), xfce4-appfinder $(xfce4-appfinder --version 2>/dev/null | head -n 1 | awk '{print $2}')."
setup+=" First complete frame: from exec until the screen, grabbed from the X server through shared memory every"
setup+=" 0.2 ms, equals the picture the program settled on in an untimed first start (rofi: drun with icons;"
setup+=" GTK cursor blink off, so a settled picture stays). Memory: VmHWM (peak) and VmRSS from /proc."
status=0
"$build/bench/velk-bench" --launcher "$build/launcher/shell/VelkLauncher" \
    --bare "$build/bench/velk-bench-barewindow" \
    --rofi "$(command -v rofi)" --appfinder "$(command -v xfce4-appfinder)" \
    --setup "$setup" --shots "$build/bench-shots" --out "$build/bench-report.md" "$@" || status=$?
[ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null

# The GUI thread's own share of each interaction, measured inside the
# launcher's process (velk-bench-update), in the same run; the peers cannot
# be measured that way.
if [ $status = 0 ]; then
    sizes=100,4000,10000
    args=("$@")
    for ((i = 0; i + 1 < ${#args[@]}; i++)); do
        [ "${args[i]}" = --sizes ] && sizes=${args[i + 1]}
    done
    {
        echo
        echo "## GUI thread, inside the launcher (velk-bench-update)"
        echo
        echo "Thread CPU time of the GUI thread from the event to the end of the paint that follows,"
        echo "median of 20 (wall-clock median in brackets). update: one program installed (a desktop entry"
        echo "renamed into place) or removed, through the catalogue watcher; reload: a reload with nothing"
        echo "changed; folder: opened (after the double-click wait) and closed; search: first key and Escape;"
        echo "idle: 5.1 s in which nothing happens but one periodic check for installed programs (median of 4);"
        echo "launch: a real click on a program's cell until the X server shows the busy pointer (there the"
        echo "wall-clock figure is the one that counts). Memory: resident, after the first tab change and after"
        echo "1000, after the first reload and after 100 (each reload's figure once the catalogue before is freed)."
        echo
        header="| | $(tr , '\n' <<<"$sizes" | sed 's/$/ entries/' | paste -sd '|' | sed 's/|/ | /g') |"
        echo "$header"
        echo "|---|$(tr , '\n' <<<"$sizes" | sed 's/.*/---/' | paste -sd '|')|"
        for action in update reload tab highlight folder search idle launch; do
            declare -A row=()
            names=()
            runs=10
            [ "$action" = idle ] && runs=2
            for n in ${sizes//,/ }; do
                out=$("$build/bench/velk-bench-update" --runs $runs --entries "$n" --action "$action" 2>/dev/null) || continue
                while IFS= read -r line; do
                    case "$line" in
                        *" runs)") what=${line% (*} ;;
                        "  wall "*) wall=$(awk '{print $3}' <<<"$line") ;;
                        "  thread CPU "*)
                            [[ " ${names[*]} " == *" $what "* ]] || names+=("$what")
                            row["$what/$n"]="$(awk '{print $4}' <<<"$line") ms ($wall)" ;;
                        "resident memory: "*) row["memory/$n"]=${line#resident memory: } ;;
                    esac
                done <<<"$out"
            done
            for what in "${names[@]}"; do
                line="| $what |"
                for n in ${sizes//,/ }; do line+=" ${row[$what/$n]:-–} |"; done
                echo "$line"
            done
            if [ "$action" = reload ]; then
                line="| resident memory, after 20 reloads |"
                for n in ${sizes//,/ }; do line+=" ${row[memory/$n]:-–} |"; done
                echo "$line"
            fi
            unset row
        done
        line="| memory over use (tab changes; reloads) |"
        for n in ${sizes//,/ }; do
            out=$("$build/bench/velk-bench-update" --entries "$n" --action memory 2>/dev/null) || out=
            tabs=$(sed -n 's/^tab changes: .*(\(.*\))$/\1/p' <<<"$out")
            reloads=$(sed -n 's/^reloads: .*(\(.*\))$/\1/p' <<<"$out")
            line+=" ${tabs:-–}; ${reloads:-–} |"
        done
        echo "$line"
    } >>"$build/bench-report.md"
fi
[ $status = 0 ] && echo "report: $build/bench-report.md"
exit $status

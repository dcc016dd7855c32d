#!/bin/bash
# Runs the benchmarks in the test sandbox (own Xvfb with openbox, fixture
# paths), against the demo layout and the generated skins:
#   bench/run.sh [BUILD_DIR]
# Prints start-up to first complete frame and settled memory for a bare Qt
# window and for VelkLauncher, and the time of a tab change.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
if [ -z "${VTEST_INSIDE:-}" ]; then
    cmake --build "$build" --target VelkLauncher velk_skins velk-bench-startup velk-bench-barewindow velk-bench-tabchange
    exec "$top/tests/harness/vtest" --wm -- "$0" "$build"
fi
mkdir -p /opt/morvane/share/VelkLauncher /opt/morvane/bin "$HOME/.VelkLauncher"
cp "$build"/data/skins/*.png "$build"/data/skins/*.jpg /opt/morvane/share/VelkLauncher/
printf '#!/bin/sh\necho home\n' >/opt/morvane/bin/uistyle && chmod 755 /opt/morvane/bin/uistyle
cp "$build/data/demo/simpleui.rc" "$HOME/.VelkLauncher/simpleui.rc"
"$build/bench/velk-bench-startup" --runs 15 -- "$build/bench/velk-bench-barewindow"
"$build/bench/velk-bench-startup" --runs 15 -- "$build/launcher/shell/VelkLauncher"
"$build/bench/velk-bench-tabchange" 60

#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Redraws the reference pictures of the golden-image test (tests/tools/render/golden/<mode>/
# and golden/generated/)
# when the look of the skins or the widgets changes on purpose:
#
#   scripts/update-golden.sh [BUILD_DIR]      (default build/)
#
# It builds what the test needs and runs the test itself in its usual sandbox
# (tests/harness/vtest), told to write the references instead of comparing, so
# the new pictures come from exactly the conditions the test checks. Look at
# them, and at `git diff --stat tests/tools/render/golden`, before committing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
if [ ! -f "$dir/CMakeCache.txt" ]; then
    "$top/scripts/setup-deps.sh"
    cmake -S "$top" -B "$dir" -G Ninja >/dev/null
fi
cmake --build "$dir" --target tst_render velk-layout velk_skins
VELK_UPDATE_GOLDEN=1 "$top/tests/harness/vtest" -- "$dir/tests/tools/render/tst_render" demoMatchesGolden generatedMatchesGolden
echo "update-golden: references written to $top/tests/tools/render/golden/"

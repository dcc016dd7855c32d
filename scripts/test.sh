#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds everything and runs the whole test suite in parallel.
#   scripts/test.sh                 normal build in build/
#   scripts/test.sh --sanitize      AddressSanitizer + UBSan build in build-asan/
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = --sanitize ]; then
    dir=$top/build-asan
    "$top/scripts/build.sh" "$dir" -DVELK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:suppressions=$top/tests/harness/asan.supp
    export LSAN_OPTIONS=suppressions=$top/tests/harness/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
    dir=$top/build
    "$top/scripts/build.sh" "$dir"
fi
cd "$dir"
ctest -j"${VELK_TEST_JOBS:-$(nproc)}" --output-on-failure --timeout 600

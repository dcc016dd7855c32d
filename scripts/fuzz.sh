#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz/
# and runs each for SECONDS (default 15) in its own sandbox, starting from
# its seed corpus in fuzz/corpus/ and what earlier runs found in
# build-fuzz/corpus/. A finding is written to build-fuzz/findings/ and fails
# the run.
#   scripts/fuzz.sh           the short run of .ci/run, every target in turn
#   scripts/fuzz.sh 3600      an hour each
#   scripts/fuzz.sh 600 fuzz_launchcommand   one target
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-15}
shift || true
dir=$top/build-fuzz

"$top/scripts/setup-deps.sh"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_SANITIZE=ON -DVELK_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" --target velk_fuzzers

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_layoutloader fuzz_layoutcheck fuzz_favorites fuzz_desktopentry fuzz_launchcommand)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:suppressions=$top/tests/harness/asan.supp
export LSAN_OPTIONS=suppressions=$top/tests/harness/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$dir/findings"
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    mkdir -p "$dir/corpus/$name"
    echo "fuzz: $target for ${seconds}s"
    # A slow input is a finding too: the programs must never stall on a file.
    "$top/tests/harness/vtest" -- "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$dir/findings/$name-" \
        "$dir/corpus/$name" "$top/fuzz/corpus/$name"
done

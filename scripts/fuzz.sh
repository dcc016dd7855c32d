#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz/
# and runs each for SECONDS (default 15) in its own sandbox, starting from
# its seed corpus in fuzz/corpus/, seeds made here next to each bound of the
# readers (build-fuzz/seeds/), and what earlier runs found in
# build-fuzz/corpus/. Each target takes inputs as long as its reader's
# largest bound, so that the bounds are reached from both sides. Words that
# begin with "-" go to libFuzzer as they are. A finding is written to
# build-fuzz/findings/ and fails the run.
#   scripts/fuzz.sh           the short run of .ci/run, every target in turn
#   scripts/fuzz.sh 3600      an hour each
#   scripts/fuzz.sh 600 fuzz_launchcommand   one target
#   scripts/fuzz.sh 60 fuzz_pictures -jobs=4 -workers=4 -dict=my.dict
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=15
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
    seconds=$1
    shift
fi
targets=()
options=()
for word in "$@"; do
    if [[ $word == -* ]]; then options+=("$word"); else targets+=("$word"); fi
done
dir=$top/build-fuzz

"$top/scripts/setup-deps.sh"
cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_SANITIZE=ON -DVELK_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" --target velk_fuzzers

[ ${#targets[@]} -gt 0 ] || targets=(fuzz_layoutloader fuzz_layoutcheck fuzz_favorites fuzz_desktopentry
    fuzz_launchcommand fuzz_pictures fuzz_generate)

# The largest input each target takes: its reader's size bound and a little
# more (layout and favourites 8 MiB, desktop entries 1 MiB, pictures 16 MiB,
# a command 128 KiB).
mib=$((1024 * 1024))
declare -A maxLength=(
    [layoutloader]=$((8 * mib + 4096)) [layoutcheck]=$((8 * mib + 4096)) [favorites]=$((8 * mib + 4096))
    [desktopentry]=$((mib + 4096)) [launchcommand]=$((256 * 1024)) [pictures]=$((16 * mib + 4096))
    [generate]=$((2 * mib)))

# N copies of TEXT.
repeat() { local n=$1 text=$2; head -c "$((n * ${#text}))" < <(yes "$text" | tr -d '\n'); }

# Seeds at the bounds, one file each: made here rather than kept in the tree.
seeds=$dir/seeds
rm -rf "$seeds"
layoutSeeds() {
    local d=$1
    mkdir -p "$d"
    { printf "<r><simplecat id='t'/><!--"; repeat $(((8 * mib - 64) / 8)) xxxxxxxx; printf -- "--></r>"; } >"$d/size"
    { printf "<r><simplecat id='t'><name lang='en'>"; repeat 16384 n; printf "</name></simplecat></r>"; } >"$d/text"
    { printf "<r><simplecat id='t' icon='"; repeat 16384 i; printf "'/></r>"; } >"$d/attribute"
    { printf "<r>"; repeat 199999 "<a/>"; printf "</r>"; } >"$d/elements"
    { printf "<r><simplecat id='t'"; for i in $(seq 31); do printf " a%d=''" "$i"; done; printf "/></r>"; } >"$d/attributes"
    { repeat 255 "<g>"; printf "<simplecat id='t'/>"; repeat 255 "</g>"; } >"$d/depth"
    { printf "<!DOCTYPE r [<!-- "; repeat $((64 * 1024 - 32)) c; printf " -->]><r/>"; } >"$d/declaration"
    { printf "<!DOCTYPE r [<!ENTITY a \""; repeat 4000 x; printf "\">]><r><simplecat id='t'/>"
      repeat 60 "<parcel simplecat='t' shortcut='s'><name lang='en'>&a;&a;&a;&a;</name></parcel>"; printf "</r>"; } >"$d/expansion"
}
layoutSeeds "$seeds/layoutloader"
layoutSeeds "$seeds/layoutcheck"
mkdir -p "$seeds/favorites" "$seeds/desktopentry" "$seeds/launchcommand" "$seeds/pictures" "$seeds/generate"
{ printf "<favorites><parcel shortcut='x.desktop'/><!--"; repeat $(((8 * mib - 128) / 8)) xxxxxxxx; printf -- "--></favorites>"; } \
    >"$seeds/favorites/size"
# A PNG that claims just the pixels of the bound, and one row more, in a few bytes.
for rows in 4000 4001; do
    python3 -c 'import struct, sys, zlib
def chunk(kind, body): return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 10000, int(sys.argv[1]), 8, 2, 0, 0, 0))
    + chunk(b"IDAT", zlib.compress(b"")) + chunk(b"IEND", b""))' "$rows" >"$seeds/pictures/pixels-$rows"
done
{ printf "[Desktop Entry]\nName="; repeat $((mib - 64)) n; printf "\nExec=x\n"; } >"$seeds/desktopentry/size"
{ printf "x"; repeat $((32 * 1024 - 8)) " %c"; } >"$seeds/launchcommand/length"
# An icon in '%i' that quoting makes four times as long, past the command's bound.
{ printf '\x0a\x00'; repeat 40000 "'"; } >"$seeds/launchcommand/quoted"
{ printf "[Icon Theme]\nDirectories="; for i in $(seq 0 4200); do printf "d%d," "$i"; done
  printf "\n"; for i in $(seq 0 4200); do printf "[d%d]\nSize=48\n" "$i"; done; } >"$seeds/pictures/folders"
{ printf "\n--\n<svg xmlns='http://www.w3.org/2000/svg' width='48' height='48'><desc>"; repeat $((16 * mib - 256)) d
  printf "</desc></svg>"; } >"$seeds/pictures/size"
{ printf "n.desktop\n[Desktop Entry]\nType=Application\nIcon=@ICON@\nExec=x\nName="; repeat 16384 n; printf "\n"; } \
    >"$seeds/generate/name"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:suppressions=$top/tests/harness/asan.supp
export LSAN_OPTIONS=suppressions=$top/tests/harness/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$dir/findings"
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    mkdir -p "$dir/corpus/$name" "$seeds/$name"
    echo "fuzz: $target for ${seconds}s"
    # A slow input is a finding too: the programs must never stall on a file.
    "$top/tests/harness/vtest" -- "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=2048 -max_len="${maxLength[$name]:-4096}" -print_final_stats=1 \
        -artifact_prefix="$dir/findings/$name-" "${options[@]}" \
        "$dir/corpus/$name" "$top/fuzz/corpus/$name" "$seeds/$name"
done

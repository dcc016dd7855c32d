#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Configures and builds into build/ (or the folder given as $1 with extra cmake arguments after it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
shift || true
"$top/scripts/setup-deps.sh"
cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir"

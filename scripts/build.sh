#!/usr/bin/env bash
# Builds the project into a build folder: build.sh [DIR] [extra cmake arguments...]
# (JOBS=N limits the parallel jobs, all cores by default)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$top/build"}
shift || true
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S "$top" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$jobs"

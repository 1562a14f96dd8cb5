#!/usr/bin/env bash
# Builds the project and runs the soak benchmark for MINUTES (default 30):
# the tool offscreen against kl9-sim at a saturated line, cycling through
# connect, download, edits, upload, store, disconnect and a pulled device.
# Prints the cycles, the failures (with the first one's trace) and the
# resident memory after the first cycle and at the end; exits 1 on a failure.
#   bench/soak.sh [MINUTES [PIXMAP-CACHE-KIB]]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
cache=${2:-}
if ! [[ $minutes =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ] || ! [[ $cache =~ ^[0-9]*$ ]]; then
  echo "usage: bench/soak.sh [MINUTES [PIXMAP-CACHE-KIB]]   (default 30, and Qt's 10240)" >&2
  exit 2
fi
"$top/scripts/build.sh" "$top/build"
exec "$top/build/bench/bench_soak" $((minutes * 60)) ${cache:+"$cache"}

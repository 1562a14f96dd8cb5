#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (build-fuzz) and runs each for
# SECONDS (default 600), at most four at a time, under AddressSanitizer and
# UndefinedBehaviorSanitizer: fuzz.sh [SECONDS]
# Prints each target's executions and coverage, and any finding with the
# command that reproduces it. Exit status 0: no finding; 1: a finding;
# 2: usage.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [SECONDS]   (each target's run time, default 600)" >&2
  exit 2
fi
dir=$top/build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)
parallel=$(( jobs < 4 ? jobs : 4 ))

CXX=clang++ cmake -S "$top" -B "$dir" -DKL9_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$jobs" --target fuzz-targets
mapfile -t targets < "$dir/fuzz/targets.txt"

# New inputs go to the work folder; the seeds in the source tree are only read.
work=$dir/fuzz-run
rm -rf "$work"
. "$top/scripts/sanitizers.sh"
# A smaller quarantine than ASan's 256 MB, so the memory limit measures the target.
# Two frames of each allocation's stack: Qt's libraries keep no frame pointer,
# so a third frame is read from stack data, and nearly every input stored new
# stacks that ASan never frees (fuzz_aislog: 2.4 million, 134 MB in 400,000
# runs). Reproducing a finding by hand shows its stacks whole.
ASAN_OPTIONS=$ASAN_OPTIONS:quarantine_size_mb=64:malloc_context_size=2

run() {
  local target=$1 options=()
  mkdir -p "$work/$target/corpus"
  [ -f "$dir/fuzz/$target.dict" ] && options+=("-dict=$dir/fuzz/$target.dict")
  # One allocation over 512 MB is a finding; the process as a whole may hold
  # more, room for Qt 5's leak in fuzz_rulesjson (lsan.supp).
  "$dir/fuzz/$target" -max_total_time="$seconds" -malloc_limit_mb=512 -rss_limit_mb=2048 -timeout=2 \
    -print_final_stats=1 -artifact_prefix="$work/$target/" "${options[@]}" \
    "$work/$target/corpus" "$top/fuzz/corpus/$target" > "$work/$target/log" 2>&1
}

echo "== fuzzing ${#targets[@]} targets for ${seconds} s each, ${parallel} at a time"
running=0
for target in "${targets[@]}"; do
  run "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

found=0
for target in "${targets[@]}"; do
  log=$work/$target/log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  progress=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$progress")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$progress")
  corp=$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<< "$progress")
  printf '%-16s %10s executions, coverage %s edges, %s features, corpus %s\n' \
    "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}"
  artifacts=$(find "$work/$target" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | sort)
  if [ -n "$artifacts" ] || grep -qE '^==[0-9]+==ERROR|runtime error:' "$log"; then
    found=1
    echo "  FINDING in $target:"
    grep -E -m 1 -A 30 '^==[0-9]+==ERROR|runtime error:|ERROR: libFuzzer' "$log" | sed 's/^/    /'
    for a in $artifacts; do
      echo "  reproduce: $dir/fuzz/$target $a"
    done
  fi
done
if [ "$found" -ne 0 ]; then
  echo "fuzzing found faults; logs in $work" >&2
  exit 1
fi
echo "no findings; logs and new inputs in $work"

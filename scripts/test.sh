#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite headless:
# once in a normal build, once built by clang with its warnings as errors,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, once against
# Qt 6; then each fuzz target briefly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
"$top/scripts/build.sh" "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

echo "== clang build, warnings as errors"
CXX=clang++ "$top/scripts/build.sh" "$top/build-clang" -DCMAKE_CXX_FLAGS=-Werror
(cd "$top/build-clang" && ctest --output-on-failure -j "$jobs")

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
"$top/scripts/build.sh" "$top/build-asan" -DKL9_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
. "$top/scripts/sanitizers.sh"
(cd "$top/build-asan" && ctest --output-on-failure -j "$jobs")

echo "== Qt 6 build"
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
"$top/scripts/build.sh" "$top/build-qt6" -DKL9_QT=6 -DCMAKE_CXX_FLAGS=-Werror
(cd "$top/build-qt6" && ctest --output-on-failure -j "$jobs")

echo "== fuzz targets, built by clang, 20 s each under AddressSanitizer + UndefinedBehaviorSanitizer"
"$top/scripts/fuzz.sh" 20

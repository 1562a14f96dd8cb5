#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite headless:
# once in a normal build, once built by clang with its warnings as errors,
# once under AddressSanitizer and UndefinedBehaviorSanitizer, once against
# Qt 6; then each fuzz target briefly. Run as root, the normal build's tests
# also run as the unprivileged user nobody.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

echo "== normal build"
"$top/scripts/build.sh" "$top/build"
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

# Root opens a line another program holds exclusively and writes into
# read-only folders, so a test can pass for root alone. The user builds its
# own copy of the tree: a build's paths are fixed at configure time, and the
# checkout may lie where that user cannot read.
if [ "$(id -u)" -eq 0 ]; then
  echo "== normal build and tests as the unprivileged user nobody"
  copy=$(mktemp -d /tmp/kl9-unprivileged.XXXXXX)
  trap 'rm -rf "$copy"' EXIT
  mkdir "$copy/src" "$copy/home"
  find "$top" -mindepth 1 -maxdepth 1 ! -name 'build*' ! -name .git -exec cp -a {} "$copy/src/" \;
  chown -R nobody:nogroup "$copy"
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$copy/home" USER=nobody LOGNAME=nobody \
    bash -c 'cd "$1/src" && scripts/build.sh "$1/build" && cd "$1/build" && ctest --output-on-failure -j "$2"' \
    unprivileged "$copy" "$jobs"
fi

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

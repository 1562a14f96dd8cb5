#!/usr/bin/env bash
# Builds the Debian package in a release build with Debian's hardening flags:
# package.sh [BUILD-DIR] [extra cmake arguments...] (default build-package);
# runs lintian on it when installed and prints the package's path last.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$top/build-package"}
shift || true
"$top/scripts/install-deps.sh"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
"$top/scripts/build.sh" "$dir" -DCMAKE_BUILD_TYPE=Release -DKL9_TESTS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "$@"
rm -f "$dir"/kl9-config_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/kl9-config_*.deb)
if command -v lintian >/dev/null; then
  lintian "$deb" >&2 || true
fi
echo "$deb"

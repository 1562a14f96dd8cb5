#!/usr/bin/env bash
# Renders the main window, connected to the bundled simulator after the rules
# download, to a PNG on the offscreen platform: screenshot.sh [OUT.png] [SCALE]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build" >/dev/null
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(mktemp -d) "$top/build/tests/kl9-screenshot" "${1:-$top/docs/board.png}" "${2:-1.0}"

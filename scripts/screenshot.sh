#!/usr/bin/env bash
# Renders the main window, connected to the bundled simulator after the rules
# download, to a PNG on the offscreen platform: screenshot.sh [--survey | --load] [OUT.png] [SCALE]
# --survey renders the input survey's window, --load the board with an overloaded output port.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
mode=()
picture=board
case "${1:-}" in
  --survey) mode=(--survey); picture=survey; shift ;;
  --load) mode=(--load); picture=load; shift ;;
esac
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build" >/dev/null
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(mktemp -d) "$top/build/tests/kl9-screenshot" "${mode[@]}" "${1:-$top/docs/$picture.png}" "${2:-1.0}"

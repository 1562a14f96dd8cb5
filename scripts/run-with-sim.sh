#!/usr/bin/env bash
# Installs what is missing, builds, starts the bundled router simulator and
# launches the tool; the simulator's port "kl9-sim" is already in the list.
# Arguments are passed to the simulator (see: build/sim/kl9-sim --help).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build"

"$top/build/sim/kl9-sim" "$@" &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true' EXIT
# The simulator puts its port link in place before it prints its first line.
for _ in $(seq 50); do
  [ -n "$(find "${XDG_RUNTIME_DIR:-/tmp/kl9-ports-$(id -u)}" -maxdepth 2 -name kl9-sim 2>/dev/null)" ] && break
  sleep 0.1
done
# A link of another running simulator is found at once; this one then ends
# with its reason (a name in use) on the terminal.
sleep 0.3
if ! kill -0 "$sim" 2>/dev/null; then
  echo "run-with-sim.sh: the simulator did not start" >&2
  exit 1
fi
"$top/build/app/kl9-config"

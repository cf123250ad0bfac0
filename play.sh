#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it: in a window when a
# display exists, else headless, playing the default tour script (or the flags you pass).
# The local studio server serves the games list for cross-promotion while the game runs.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target velqor studio-server

PORT=${STUDIO_PORT:-8765}
server_pid=""
if [ -x "$BUILD_DIR/tools/studio-server/studio-server" ]; then
  "$BUILD_DIR/tools/studio-server/studio-server" --port "$PORT" --root assets/studio > "$BUILD_DIR/studio-server.log" 2>&1 &
  server_pid=$!
  trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true' EXIT
fi

if [ $# -gt 0 ]; then
  exec_args=("$@")
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec_args=()   # a window, with the player's data in the platform's pref folder
else
  # The tour starts from a fresh install each time: its data folder is out/, made anew.
  rm -rf out && mkdir -p out
  echo "No display: playing the headless tour (assets/scripts/tour.txt); screenshots go to out/"
  exec_args=(--headless --data-dir out --script assets/scripts/tour.txt)
fi
"$BUILD_DIR/src/app/velqor" "${exec_args[@]}"

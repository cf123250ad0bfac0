#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it: in a window when a
# display exists, else headless, playing the default tour script (or the flags you pass).
# The local studio server serves the games list for cross-promotion while the game runs, on
# a free port (STUDIO_PORT=N asks for that one); the game is pointed at it through a copy of
# the settings, unless you pass --settings yourself.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target velqor studio-server

source scripts/start-studio.sh
studio_work=$(mktemp -d)
trap 'stop_studio; rm -rf "$studio_work"' EXIT
if ! start_studio "$BUILD_DIR/tools/studio-server/studio-server" assets "$studio_work"; then
  echo "play.sh: stopping; without its server the game would read whatever else answers." >&2
  exit 1
fi
echo "The studio server serves the games list at $STUDIO_BASE/Oyunlar.xml"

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
settings_args=(--settings "$STUDIO_SETTINGS")
for a in "${exec_args[@]}"; do
  case "$a" in --settings|--settings=*) settings_args=() ;; esac
done
status=0
"$BUILD_DIR/src/app/velqor" "${settings_args[@]}" "${exec_args[@]}" || status=$?
exit "$status"

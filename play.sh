#!/usr/bin/env bash
# Installs what is missing, builds the game in Release and starts it: in a window when a
# display exists, else headless, playing the default tour script (or the flags you pass).
# The local studio server serves the games list for cross-promotion while the game runs, on
# a free port (STUDIO_PORT=N asks for that one); the game is pointed at it through a copy of
# the settings, unless you pass --settings yourself.
#
#   ./play.sh --web [--lan]   builds the browser version (scripts/build-web.sh) and serves it
#                             with the games list at the same origin on a free port (loopback;
#                             --lan: every network address, for a phone on the same Wi-Fi),
#                             printing the address to open; Ctrl-C stops it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-deps.sh
BUILD_DIR=${BUILD_DIR:-build}

if [ "${1:-}" = "--web" ]; then
  shift
  bind=127.0.0.1
  case "${1:-}" in
    "") ;;
    --lan) bind=0.0.0.0 ;;
    *) echo "usage: ./play.sh --web [--lan]" >&2; exit 2 ;;
  esac
  ./scripts/build-web.sh
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release > /dev/null
  cmake --build "$BUILD_DIR" -j "$(nproc)" --target studio-server
  work=$(mktemp -d)
  trap 'kill "${server_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
  cp -r assets/studio "$work/studio"
  # The list's icons sit next to the page, on whatever address the phone reaches it by.
  sed -i 's#http://127\.0\.0\.1:8765/##g' "$work/studio/Oyunlar.xml"
  "$BUILD_DIR/tools/studio-server/studio-server" --port "${STUDIO_PORT:-0}" --bind "$bind" \
    --root "$work/studio" --web-root build-web --port-file "$work/port" &
  server_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$work/port" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$work/port" ]; then
    echo "play.sh: the studio server did not start; nothing is served." >&2
    exit 1
  fi
  echo "Velqor Drive in the browser: http://127.0.0.1:$(cat "$work/port")/"
  [ "$bind" = 0.0.0.0 ] && echo "(on a phone on the same network: this machine's address, port $(cat "$work/port"))"
  echo "Ctrl-C stops the server."
  wait "$server_pid"
  exit $?
fi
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

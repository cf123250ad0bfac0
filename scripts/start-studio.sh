# Starts the studio server for a run of the game; sourced by ./play.sh and the scenario
# tests (tests/scripts/with-studio.sh).
#
#   start_studio SERVER ASSETS_DIR WORK_DIR [server flags...]
#
# Serves a copy of ASSETS_DIR/studio from WORK_DIR/studio on a free loopback port
# ($STUDIO_PORT if set), rewrites the copy's games list to point at that port, and writes
# WORK_DIR/settings.toml: ASSETS_DIR/settings.toml with its games-list address pointing
# there. Sets STUDIO_PID, STUDIO_BASE ("http://127.0.0.1:PORT") and STUDIO_SETTINGS. When
# the server does not start (a taken port, a bad flag), says why on stderr and returns 1.
start_studio() {
  local server=$1 assets=$2 work=$3
  shift 3
  rm -rf "$work/studio" "$work/port"
  cp -r "$assets/studio" "$work/studio"
  "$server" --port "${STUDIO_PORT:-0}" --root "$work/studio" --port-file "$work/port" "$@" \
    > "$work/server.log" 2>&1 &
  STUDIO_PID=$!
  local _
  for _ in $(seq 1 200); do
    [ -s "$work/port" ] && break
    if ! kill -0 "$STUDIO_PID" 2>/dev/null; then
      break # it has ended: it could not listen
    fi
    sleep 0.05
  done
  if [ ! -s "$work/port" ]; then
    echo "The studio server did not start (it serves the games list to the game):" >&2
    sed 's/^/  /' "$work/server.log" >&2
    kill "$STUDIO_PID" 2>/dev/null || true
    wait "$STUDIO_PID" 2>/dev/null || true
    STUDIO_PID=""
    return 1
  fi
  STUDIO_BASE="http://127.0.0.1:$(cat "$work/port")"
  # The list names its icons at the studio's usual address; here they are at this server.
  sed -i "s#http://127\.0\.0\.1:8765#$STUDIO_BASE#g" "$work/studio/Oyunlar.xml"
  STUDIO_SETTINGS="$work/settings.toml"
  sed "s#^GamesListUrl = .*#GamesListUrl = \"$STUDIO_BASE/Oyunlar.xml\"#" "$assets/settings.toml" \
    > "$STUDIO_SETTINGS"
}

# Stops the server start_studio started (if any).
stop_studio() {
  if [ -n "${STUDIO_PID:-}" ]; then
    kill "$STUDIO_PID" 2>/dev/null || true
    wait "$STUDIO_PID" 2>/dev/null || true
    STUDIO_PID=""
  fi
}

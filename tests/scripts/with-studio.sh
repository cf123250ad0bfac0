#!/usr/bin/env bash
# Runs a command with the studio server serving a copy of assets/studio on a free loopback
# port (its games list rewritten to point at that port), and a copy of the settings whose
# games-list address points at it. In the command, the word
# @SETTINGS@ stands for that settings file.
# usage: with-studio.sh STUDIO_SERVER ASSETS_DIR COMMAND...
set -euo pipefail
server=$1
assets=$2
shift 2
work=$(mktemp -d)
cp -r "$assets/studio" "$work/studio"
"$server" --port 0 --root "$work/studio" > "$work/server.log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
base=""
for _ in $(seq 1 200); do
  base=$(grep -o 'on http://127\.0\.0\.1:[0-9]*' "$work/server.log" | head -1 | sed 's/^on //') || true
  [ -n "$base" ] && break
  sleep 0.05
done
if [ -z "$base" ]; then
  echo "with-studio: the studio server did not start" >&2
  cat "$work/server.log" >&2
  exit 1
fi
sed -i "s#http://127\.0\.0\.1:8765#$base#g" "$work/studio/Oyunlar.xml"
sed "s#^GamesListUrl = .*#GamesListUrl = \"$base/Oyunlar.xml\"#" "$assets/settings.toml" > "$work/settings.toml"
args=()
for a in "$@"; do
  args+=("${a//@SETTINGS@/$work/settings.toml}")
done
"${args[@]}"

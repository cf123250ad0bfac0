#!/usr/bin/env bash
# The studio server as ./play.sh and the scenario tests start it: on a free port, with the
# games list and the settings pointing at that port; and a server that cannot start (its
# port taken) stops the start with a message that says so, instead of leaving the game to
# read whatever else listens there.
# usage: studio-start.sh STUDIO_SERVER ASSETS_DIR
set -euo pipefail
server=$1
assets=$2
source "$(dirname "$0")/../../scripts/start-studio.sh"
unset STUDIO_PORT
first=$(mktemp -d)
second=$(mktemp -d)
first_pid=""
trap 'stop_studio; kill "$first_pid" 2>/dev/null || true; rm -rf "$first" "$second"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

start_studio "$server" "$assets" "$first" || fail "the server did not start on a free port"
first_pid=$STUDIO_PID
port=${STUDIO_BASE##*:}
[ "$port" -gt 0 ] || fail "no port in $STUDIO_BASE"
grep -qx "GamesListUrl = \"$STUDIO_BASE/Oyunlar.xml\"" "$STUDIO_SETTINGS" ||
  fail "the settings do not point at $STUDIO_BASE"
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET /Oyunlar.xml HTTP/1.1\r\nHost: x\r\n\r\n' >&3
list=$(cat <&3)
exec 3<&-
grep -q "^HTTP/1.1 200" <<< "$list" || fail "the list is not served: $list"
grep -q "<IconAdres>$STUDIO_BASE/VelqorDrive.png</IconAdres>" <<< "$list" ||
  fail "the served list does not name its icons at $STUDIO_BASE"

# The same port again: taken, so this server cannot start, and the start says so.
STUDIO_PID=""
status=0
STUDIO_PORT=$port start_studio "$server" "$assets" "$second" 2> "$second/err" || status=$?
[ "$status" -ne 0 ] || fail "a server on a taken port was reported as started"
grep -q "The studio server did not start" "$second/err" || fail "no clear message: $(cat "$second/err")"
grep -q "cannot listen on 127.0.0.1:$port" "$second/err" || fail "the reason is missing: $(cat "$second/err")"
echo "studio-start: ok ($STUDIO_BASE)"

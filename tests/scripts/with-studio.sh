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
source "$(dirname "$0")/../../scripts/start-studio.sh"
unset STUDIO_PORT # always a free port: scenarios run side by side
work=$(mktemp -d)
trap 'stop_studio; rm -rf "$work"' EXIT
start_studio "$server" "$assets" "$work"
args=()
for a in "$@"; do
  args+=("${a//@SETTINGS@/$STUDIO_SETTINGS}")
done
"${args[@]}"

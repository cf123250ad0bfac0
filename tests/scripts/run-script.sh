#!/usr/bin/env bash
# Plays one scenario file with the real game, headless, in a fresh data folder.
# usage: run-script.sh VELQOR SCRIPT [extra flags...]
set -euo pipefail
velqor=$1
script=$2
shift 2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cd "$data"
"$velqor" --headless --data-dir "$data/data" --script "$script" "$@"

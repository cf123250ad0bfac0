#!/usr/bin/env bash
# Two runs of the game on one data folder, as a player restarting the app.
# usage: run.sh VELQOR
set -euo pipefail
velqor=$1
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$velqor" --headless --no-render --data-dir "$data" --script "$here/first-run.txt"
"$velqor" --headless --no-render --data-dir "$data" --script "$here/second-run.txt"

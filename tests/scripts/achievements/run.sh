#!/usr/bin/env bash
# Two runs of the game on one data folder, days apart, for the achievements.
# usage: run.sh VELQOR
set -euo pipefail
velqor=$1
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cd "$data"
"$velqor" --headless --data-dir "$data/data" --ads scripted --clock "2026-12-25 10:30:00" \
    --script "$here/first-run.txt"
"$velqor" --headless --data-dir "$data/data" --ads scripted --clock "2026-12-27 09:00:00" \
    --script "$here/second-run.txt"
test "$(find "$data/data" -maxdepth 1 -name 'Photo*.png' | wc -l)" -eq 2

#!/usr/bin/env bash
# Two runs of the game on one data folder, as a player restarting the app. Before the first,
# a crash mid-save has left a temporary file: the start sweeps it and keeps every other file.
# usage: run.sh VELQOR
set -euo pipefail
velqor=$1
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
stale="$data/Photo0.png.tmp-999999999-3" # above any process id the system gives out
echo "half a photo" > "$stale"
echo "the player's" > "$data/Photo0.png.tmp-notes"
"$velqor" --headless --no-render --data-dir "$data" --script "$here/first-run.txt"
if [ -e "$stale" ]; then
    echo "the temporary file of an interrupted save is still there" >&2
    exit 1
fi
if [ ! -e "$data/Photo0.png.tmp-notes" ]; then
    echo "a file of another name was swept" >&2
    exit 1
fi
"$velqor" --headless --no-render --data-dir "$data" --script "$here/second-run.txt"

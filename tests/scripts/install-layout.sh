#!/usr/bin/env bash
# `cmake --install` lays out bin/velqor with share/velqor/assets, and the installed game runs
# from any folder on those assets (an edited installed settings file shows it read that copy).
#   install-layout.sh BUILD_DIR CMAKE
set -euo pipefail
build=$1 cmake=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" > /dev/null
test -x "$prefix/bin/velqor"
test -x "$prefix/bin/studio-server"
test -f "$prefix/share/velqor/assets/settings.toml"
echo 'InstalledCopy = "yes"' >> "$prefix/share/velqor/assets/settings.toml"
cd "$prefix"
env -u VELQOR_ASSETS "$prefix/bin/velqor" --headless --no-render --frames 3 \
  --data-dir "$prefix/data" > "$prefix/run.log" 2>&1 || { cat "$prefix/run.log"; exit 1; }
grep -q "unknown key InstalledCopy" "$prefix/run.log" || { cat "$prefix/run.log"; exit 1; }
echo "installed game ran on $prefix/share/velqor/assets"

#!/usr/bin/env bash
# Builds the browser version of the game into build-web/: velqor.js and velqor.wasm (the
# code), velqor.data (the assets), the page (index.html, page.js, page.css) and its
# settings.toml, whose games list is read from the page's own origin. That folder is all a
# static host needs; ./play.sh --web serves it with the studio's games list.
# The C and C++ libraries are built once from Debian's sources (scripts/build-web-deps.sh,
# cached by their versions); the game's build tree is build-web-tree/.
#   WEB_BUILD_DIR, WEB_TREE_DIR and JOBS override the folders and the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh # the header-only libraries (glm, toml++, stb, CLI11, spdlog, fmt)
prefix=$(./scripts/build-web-deps.sh | tail -n 1)
[ -d "$prefix/lib" ] || { echo "build-web: no dependency prefix ($prefix)" >&2; exit 1; }

export NODE_PATH=/usr/share/nodejs # emcc's tools find Debian's acorn there
OUT=${WEB_BUILD_DIR:-build-web}
TREE=${WEB_TREE_DIR:-build-web-tree}
JOBS=${JOBS:-$(nproc)}
launcher=()
if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
emcmake cmake -S . -B "$TREE" -DCMAKE_BUILD_TYPE=Release -DVELQOR_WEB_DEPS_PREFIX="$prefix" \
  "${launcher[@]}" > "$TREE.configure.log" 2>&1 || { cat "$TREE.configure.log" >&2; exit 1; }
cmake --build "$TREE" -j "$JOBS" --target velqor

rm -rf "$OUT" # only what a static host needs, nothing of an earlier build
mkdir -p "$OUT"
for f in velqor.js velqor.wasm velqor.data; do
  cp "$TREE/src/app/$f" "$OUT/$f"
done
cp web/index.html web/page.js web/page.css "$OUT/"
# The games list sits next to the page, wherever it is served from.
sed 's#^GamesListUrl = .*#GamesListUrl = "Oyunlar.xml"#' assets/settings.toml > "$OUT/settings.toml"
echo "build-web: $(du -sh "$OUT" | cut -f1) in $OUT/"

#!/usr/bin/env bash
# Builds the C and C++ libraries the game links, for the browser (WebAssembly, Emscripten), from
# Debian's source packages: SDL2, Bullet, Box2D, SQLite, zlib, libspng, pugixml. Static,
# release, single-threaded, installed into one prefix per set of versions:
#
#   ${VELQOR_WEB_DEPS:-~/.cache/velqor-web-deps}/<key>/{include,lib,lib/cmake,lib/pkgconfig}
#
# The key names the Emscripten version and a hash of every source package's version and of
# this recipe, so a new version or a changed flag builds a new prefix and a second run with the
# same ones only checks a stamp. The prefix is printed as the last line of output and written to
# ${VELQOR_WEB_DEPS}/prefix.txt.
#
# Use it from a game build:
#   emcmake cmake -DCMAKE_PREFIX_PATH=<prefix> -DCMAKE_FIND_ROOT_PATH=<prefix> ...
# (Emscripten's toolchain only searches below its find roots, so the prefix must be one.)
#
# Options: -j N   parallel jobs (default: all cores)
#          --force   rebuild even when the stamp exists
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RECIPES="$ROOT/scripts/web"
CACHE="${VELQOR_WEB_DEPS:-$HOME/.cache/velqor-web-deps}"
JOBS="$(nproc)"
FORCE=0
while [ $# -gt 0 ]; do
  case "$1" in
    -j) JOBS="$2"; shift 2 ;;
    -j*) JOBS="${1#-j}"; shift ;;
    --force) FORCE=1; shift ;;
    *) echo "usage: $0 [-j N] [--force]" >&2; exit 2 ;;
  esac
done

# Debian's emcc runs its JavaScript tools with the machine's node, which needs Debian's acorn.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

SOURCES=(libsdl2 bullet box2d sqlite3 zlib libspng pugixml)
TOOLS=(emscripten nodejs cmake make build-essential tcl dpkg-dev xz-utils)

say() { echo "web-deps: $*" >&2; }

# ---- tools -----------------------------------------------------------------------------------

install_tools() {
  local missing=() p
  for p in "${TOOLS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# ---- source packages -------------------------------------------------------------------------

has_deb_src() {
  grep -rqsE '^\s*(Types:.*\bdeb-src\b|deb-src\s)' /etc/apt/sources.list /etc/apt/sources.list.d/
}

# A deb-src entry for every deb entry of the machine's Debian sources (same URIs, suites and
# components), in a file of its own so the machine's file stays as it is.
add_deb_src() {
  local from=/etc/apt/sources.list.d/debian.sources
  local to=/etc/apt/sources.list.d/velqor-deb-src.sources
  if [ -f "$from" ]; then
    sed -E 's/^Types:.*$/Types: deb-src/' "$from" | $SUDO tee "$to" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^deb\s/deb-src /p' /etc/apt/sources.list | $SUDO tee "${to%.sources}.list" >/dev/null
  else
    say "no Debian sources found to add a deb-src entry for"; exit 1
  fi
  say "added a deb-src entry; updating the package lists"
  $SUDO apt-get update -qq
}

# Every version of a source package the lists know, newest first.
source_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u |
    sort -V -r
}

# The version to build: the newest one that has not failed to download before. A mirror can list
# a version (a security update) whose files it does not hold; that version gets a marker and the
# next one is taken, so later runs do not ask the network again (remove the marker to retry).
pick_version() {
  local pkg="$1" v
  while read -r v; do
    [ -e "$CACHE/src/unfetchable/${pkg}_$v" ] || { echo "$v"; return 0; }
  done < <(source_versions "$pkg")
  return 1
}

# The folder under $CACHE/src that holds `pkg` at `version` (no colon in the name: make and
# CMake lists take a colon in a path for a separator).
source_dir() { echo "$CACHE/src/${1}_${2//:/_}"; }

# Unpacks `pkg` at `version` into its folder (once). Fails with 2 when the mirror does not hold
# that version's files (404), with 1 on any other failure.
fetch_source() {
  local pkg="$1" version="$2" dir
  dir="$(source_dir "$1" "$2")"
  [ -f "$dir/.unpacked" ] && return 0
  local tmp="$CACHE/src/.fetch-$pkg"
  rm -rf "$tmp" "$dir"
  mkdir -p "$tmp"
  say "fetching $pkg $version"
  if ! (cd "$tmp" && apt-get source -qq "$pkg=$version" >fetch.log 2>&1); then
    grep -E '^E:' "$tmp/fetch.log" >&2 || true
    grep -qE '^E: Failed to fetch .* 404 ' "$tmp/fetch.log" && return 2
    return 1
  fi
  local unpacked
  unpacked="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  [ -n "$unpacked" ] || { say "apt-get source left no tree for $pkg"; return 1; }
  mv "$unpacked" "$dir"
  rm -rf "$tmp"
  touch "$dir/.unpacked"
}

# ---- builds ----------------------------------------------------------------------------------

# Flags every library is compiled with: release, no threads (no -pthread anywhere).
OPT_FLAGS="-O2"
CMAKE_COMMON=()

cmake_build() { # name source-dir [cmake args...]
  local name="$1" src="$2"
  shift 2
  local bld="$WORK/$name"
  emcmake cmake -S "$src" -B "$bld" -G "Unix Makefiles" "${CMAKE_COMMON[@]}" "$@" \
    >"$WORK/$name.log" 2>&1
  cmake --build "$bld" -j "$JOBS" >>"$WORK/$name.log" 2>&1
  cmake --install "$bld" >>"$WORK/$name.log" 2>&1
}

build_zlib() {
  local src="$1" bld="$WORK/zlib"
  # Its CMake list always adds a shared library with the same output name as the static one;
  # the configure script builds the static library alone.
  cp -a "$src" "$bld"
  (cd "$bld" && CFLAGS="$OPT_FLAGS" emconfigure ./configure --static --prefix="$PREFIX" &&
    emmake make -j "$JOBS" libz.a && emmake make install) >"$WORK/zlib.log" 2>&1
  rm -rf "$PREFIX/share/man"
}

build_libsdl2() {
  # Emscripten back ends for video (WebGL through its EGL, GLES 2/3 contexts), audio (Web
  # Audio), joystick (the Gamepad API) and touch (part of its video driver's events).
  cmake_build libsdl2 "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_VIDEO=ON -DSDL_OPENGLES=ON -DSDL_AUDIO=ON \
    -DSDL_JOYSTICK=ON -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=ON -DSDL_POWER=ON \
    -DSDL_LOCALE=ON -DSDL_FILESYSTEM=ON -DSDL_TIMERS=ON -DSDL_MISC=ON
  local cfg="$PREFIX/include/SDL2/SDL_config.h" def
  for def in SDL_VIDEO_DRIVER_EMSCRIPTEN SDL_VIDEO_OPENGL_ES2 SDL_VIDEO_OPENGL_EGL \
    SDL_AUDIO_DRIVER_EMSCRIPTEN SDL_JOYSTICK_EMSCRIPTEN SDL_THREADS_DISABLED; do
    grep -qE "^#define $def 1" "$cfg" || { say "SDL2 was configured without $def"; exit 1; }
  done
}

build_bullet() {
  cmake_build bullet "$RECIPES/bullet" -DBULLET_SOURCE_DIR="$1"
}

build_box2d() {
  cmake_build box2d "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF -DBUILD_SHARED_LIBS=OFF
}

build_pugixml() {
  # The game catches the XPath errors pugixml throws, so the library unwinds through its own
  # frames as well (JavaScript-based exceptions; the game links with -fexceptions too).
  cmake_build pugixml "$1" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-fexceptions"
}

build_libspng() {
  local src="$1" bld="$WORK/libspng"
  # Its CMake list only configures with the shared library on (the static part names the
  # shared target), calls the static library spng_static and installs no `spng` pkg-config
  # file, which the game asks for (as the desktop's meson-built package has it). So only the
  # static target is built, and its files are put in place here.
  emcmake cmake -S "$src" -B "$bld" -G "Unix Makefiles" "${CMAKE_COMMON[@]}" -DSPNG_SHARED=ON \
    -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF -DENABLE_OPT=OFF >"$WORK/libspng.log" 2>&1
  cmake --build "$bld" -j "$JOBS" --target spng_static >>"$WORK/libspng.log" 2>&1
  install -m 644 "$bld/libspng_static.a" "$PREFIX/lib/libspng.a"
  install -m 644 "$src/spng/spng.h" "$PREFIX/include/"
  local version
  version="$(sed -n 's/^#define SPNG_VERSION_[A-Z]* \([0-9]*\).*/\1/p' "$src/spng/spng.h" |
    paste -sd.)"
  cat >"$PREFIX/lib/pkgconfig/spng.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: spng
Description: PNG decoding and encoding library (static, web build)
Version: $version
Libs: -L\${libdir} -lspng -lz
Cflags: -I\${includedir} -DSPNG_STATIC
EOF
}

# SQLite: the tree's own makefile writes the one-file amalgamation (with native tools and tcl);
# emcc compiles that one file.
#   SQLITE_OMIT_WAL: in the page, files live in memory and reach the browser's storage by being
#   copied whole. With the rollback journal a committed database is that one file; with WAL it
#   is the file, its log and a memory-mapped index, which Emscripten only emulates. Without
#   WAL, `PRAGMA journal_mode = WAL` keeps the rollback journal (answers "delete") and
#   succeeds, so code that asks for WAL runs unchanged.
#   SQLITE_THREADSAFE=0: no threads on the web. No extension loading (no dlopen).
SQLITE_DEFINES=(-DSQLITE_OMIT_WAL -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
  -DHAVE_USLEEP=1 -DSQLITE_DEFAULT_MEMSTATUS=0)

build_sqlite3() {
  local src="$1" bld="$WORK/sqlite3"
  mkdir -p "$bld/amalgamation"
  (cd "$bld/amalgamation" && "$src/configure" --disable-shared >/dev/null &&
    make sqlite3.c sqlite3.h sqlite3ext.h) >"$WORK/sqlite3.log" 2>&1
  (cd "$bld" && emcc $OPT_FLAGS "${SQLITE_DEFINES[@]}" -c amalgamation/sqlite3.c -o sqlite3.o &&
    emar rcs libsqlite3.a sqlite3.o) >>"$WORK/sqlite3.log" 2>&1
  install -m 644 "$bld/libsqlite3.a" "$PREFIX/lib/"
  install -m 644 "$bld/amalgamation/sqlite3.h" "$bld/amalgamation/sqlite3ext.h" "$PREFIX/include/"
  local version
  version="$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$PREFIX/include/sqlite3.h")"
  cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (web build: ${SQLITE_DEFINES[*]})
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

# ---- sanity check ----------------------------------------------------------------------------

# A small program found through CMake the way the game finds its libraries, linked with the
# flags a WebGL 2 game uses, and run in node (everything but the window and GL).
check_prefix() {
  local bld="$WORK/check"
  emcmake cmake -S "$RECIPES/check" -B "$bld" -G "Unix Makefiles" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    >"$WORK/check.log" 2>&1
  cmake --build "$bld" -j "$JOBS" >>"$WORK/check.log" 2>&1
  # Node 18 and later have a global fetch, which this Emscripten then wrongly uses for the
  # .wasm file.
  node --no-experimental-fetch "$bld/web_deps_check.js" >>"$WORK/check.log" 2>&1
}

# ---- main ------------------------------------------------------------------------------------

# The log of the step that is running, shown when the script stops on an error; and the SDL
# build running beside the others (in a process group of its own), ended with the script.
LOG=""
SDL_JOB=""
on_exit() {
  local rc=$?
  if [ -n "$SDL_JOB" ] && kill -0 "$SDL_JOB" 2>/dev/null; then
    kill -- "-$SDL_JOB" 2>/dev/null || true
  fi
  if [ "$rc" -ne 0 ] && [ -n "$LOG" ] && [ -f "$LOG" ]; then
    say "failed; the end of $LOG:"
    tail -n 30 "$LOG" >&2
  fi
}
trap on_exit EXIT
trap 'exit 130' INT TERM

finish() { # prefix
  echo "$1" >"$CACHE/prefix.txt"
  echo "$1"
  exit 0
}

install_tools
has_deb_src || add_deb_src
mkdir -p "$CACHE/src/unfetchable"

# The versions this run builds, and the key they make.
declare -A VERSION
resolve_versions() {
  local pkg
  for pkg in "${SOURCES[@]}"; do
    VERSION[$pkg]="$(pick_version "$pkg")" || return 1
  done
}
if ! resolve_versions; then
  say "the package lists have no source entries yet; updating"
  $SUDO apt-get update -qq
  resolve_versions || { say "a source package is unknown to apt: ${SOURCES[*]}"; exit 1; }
fi

EM_VERSION="$(emcc -dumpversion)"
manifest() {
  echo "emscripten $(dpkg-query -W -f='${Version}' emscripten) (emcc $EM_VERSION)"
  local pkg
  for pkg in "${SOURCES[@]}"; do echo "$pkg ${VERSION[$pkg]}"; done
  echo "recipe $(cat "$0" "$RECIPES"/bullet/* "$RECIPES"/check/* | sha256sum | cut -c1-16)"
}
prefix_for_versions() { echo "$CACHE/em$EM_VERSION-$(manifest | sha256sum | cut -c1-12)"; }

PREFIX="$(prefix_for_versions)"
[ "$FORCE" -eq 0 ] && [ -f "$PREFIX/.built" ] && say "up to date" && finish "$PREFIX"

for pkg in "${SOURCES[@]}"; do
  while true; do
    rc=0
    fetch_source "$pkg" "${VERSION[$pkg]}" || rc=$?
    [ "$rc" -eq 0 ] && break
    [ "$rc" -eq 2 ] || { say "could not download $pkg ${VERSION[$pkg]}"; exit 1; }
    say "the mirror does not hold $pkg ${VERSION[$pkg]}; trying an older version"
    touch "$CACHE/src/unfetchable/${pkg}_${VERSION[$pkg]}"
    VERSION[$pkg]="$(pick_version "$pkg")" || { say "no version of $pkg can be downloaded"; exit 1; }
  done
done
# A fallback changes the versions, and so the prefix.
PREFIX="$(prefix_for_versions)"
[ "$FORCE" -eq 0 ] && [ -f "$PREFIX/.built" ] && say "up to date" && finish "$PREFIX"

WORK="$CACHE/build-${PREFIX##*/}"
rm -rf "$PREFIX" "$WORK"
mkdir -p "$PREFIX/include" "$PREFIX/lib/pkgconfig" "$WORK"
CMAKE_COMMON=(
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$PREFIX"
  -DCMAKE_PREFIX_PATH="$PREFIX"
  -DCMAKE_FIND_ROOT_PATH="$PREFIX"
  -DCMAKE_C_FLAGS_RELEASE="$OPT_FLAGS -DNDEBUG"
  -DCMAKE_CXX_FLAGS_RELEASE="$OPT_FLAGS -DNDEBUG"
)

build() { # package
  local start=$SECONDS
  LOG="$WORK/$1.log"
  "build_$1" "$(source_dir "$1" "${VERSION[$1]}")"
  say "built $1 ${VERSION[$1]} in $((SECONDS - start)) s"
}

# SDL's configure step runs some three hundred compile-and-link checks one after another (most
# of its time), so it runs beside the others.
set -m
build libsdl2 &
SDL_JOB=$!
set +m
for pkg in zlib bullet box2d sqlite3 libspng pugixml; do # zlib first: libspng links it
  build "$pkg"
done
LOG="$WORK/libsdl2.log"
wait "$SDL_JOB"
SDL_JOB=""

start=$SECONDS
LOG="$WORK/check.log"
check_prefix
say "check program ran in $((SECONDS - start)) s: $(tail -n 1 "$WORK/check.log")"

manifest >"$PREFIX/versions.txt"
LOG=""
rm -rf "$WORK"
touch "$PREFIX/.built"
finish "$PREFIX"

#!/usr/bin/env bash
# Installs what is missing, builds and runs every test with ctest; exits non-zero on any
# failure.
#   ./test.sh                 Release build with assertions on (build/), every test
#   ./test.sh --sanitize      AddressSanitizer + UndefinedBehaviorSanitizer build with clang
#                             (build-sanitize/): every test, and each fuzz target over its seeds
#   ./test.sh --fuzz SECONDS  runs each fuzz target of tests/fuzz for SECONDS (sanitizer build)
#   ./test.sh --web           builds the browser version (scripts/build-web.sh) and plays it in
#                             headless Chromium with a phone's viewport (tests/web/run.mjs)
# BUILD_DIR, SANITIZE_BUILD_DIR and JOBS override the folders and the parallel jobs;
# SANITIZE_CXX=g++ makes the sanitizer build with g++ (no fuzz targets then).
set -euo pipefail
cd "$(dirname "$0")"

mode=release
case "${1:-}" in
  "") ;;
  --sanitize) mode=sanitize ;;
  --web) mode=web ;;
  --fuzz)
    mode=fuzz
    fuzz_seconds=${2:-}
    [[ "$fuzz_seconds" =~ ^[0-9]+$ ]] || { echo "--fuzz needs SECONDS" >&2; exit 2; }
    ;;
  *) echo "usage: ./test.sh [--sanitize | --fuzz SECONDS | --web]" >&2; exit 2 ;;
esac

if [ "$mode" = web ]; then
  ./scripts/setup-deps.sh --web
  ./scripts/build-web.sh
  # The desktop build serves the page (the studio server) and draws the pictures to compare.
  BUILD_DIR=${BUILD_DIR:-build}
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DVELQOR_ASSERTIONS=ON > /dev/null
  cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target velqor studio-server
  driver=${WEB_TREE_DIR:-build-web-tree}/web-tests
  mkdir -p "$driver"
  # The driver runs from its own folder, where its packages are (ES modules look only there).
  cp tests/web/package.json tests/web/package-lock.json tests/web/run.mjs "$driver/"
  if ! cmp -s tests/web/package-lock.json "$driver/node_modules/.package-lock.json.copy" 2>/dev/null; then
    (cd "$driver" && npm ci --no-audit --no-fund --loglevel=error)
    cp tests/web/package-lock.json "$driver/node_modules/.package-lock.json.copy"
  fi
  exec node "$driver/run.mjs" --site build-web \
    --server "$BUILD_DIR/tools/studio-server/studio-server" --studio assets/studio \
    --scenarios assets/scripts --scenarios tests/scripts --scenarios tests/web/scenarios \
    --desktop "$BUILD_DIR/src/app/velqor" --out "$driver/out"
fi

./scripts/setup-deps.sh
JOBS=${JOBS:-$(nproc)}

if [ "$mode" = release ]; then
  BUILD_DIR=${BUILD_DIR:-build}
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DVELQOR_ASSERTIONS=ON
  cmake --build "$BUILD_DIR" -j "$JOBS"
  cd "$BUILD_DIR"
  exec ctest --output-on-failure -j "$JOBS" --timeout 300
fi

# The sanitizer build: every report stops the test that caused it. Leaks inside Mesa's GL
# drivers are the only ones suppressed (tests/sanitizers/lsan.supp).
SAN_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
SANITIZE_CC=${SANITIZE_CC:-clang-14}
SANITIZE_CXX=${SANITIZE_CXX:-clang++-14}
fuzz=OFF
if "$SANITIZE_CXX" --version | grep -q clang; then fuzz=ON; fi
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
CC=$SANITIZE_CC CXX=$SANITIZE_CXX cmake -S . -B "$SAN_DIR" -DCMAKE_BUILD_TYPE=Release \
  -DVELQOR_SANITIZE=ON -DVELQOR_ASSERTIONS=ON -DVELQOR_FUZZ=$fuzz -DVELQOR_BUILD_BENCH=OFF

if [ "$mode" = sanitize ]; then
  cmake --build "$SAN_DIR" -j "$JOBS"
  cd "$SAN_DIR"
  exec ctest --output-on-failure -j "$JOBS" --timeout 600
fi

[ "$fuzz" = ON ] || { echo "--fuzz needs clang (SANITIZE_CXX)" >&2; exit 2; }
targets=()
for seeds in tests/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
cmake --build "$SAN_DIR" -j "$JOBS" --target "${targets[@]/#/fuzz_}"
# Each target grows its own corpus in the build folder; the seeds in the tree stay as they are.
status=0
for t in "${targets[@]}"; do
  work="$SAN_DIR/fuzz/$t"
  mkdir -p "$work/corpus"
  if "$SAN_DIR/tests/fuzz/fuzz_$t" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/" \
      "$work/corpus" "tests/fuzz/corpus/$t" > "$work/log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
    echo "fuzz $t: $runs runs in ${fuzz_seconds} s, nothing found"
  else
    echo "fuzz $t: FOUND A FAULT (input and report in $work/)"
    tail -n 40 "$work/log"
    status=1
  fi
done
exit $status

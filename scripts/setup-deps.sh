#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its benchmarks need.
# Shared by play.sh and test.sh; only missing packages are fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git clang-format
  clang-14 libclang-rt-14-dev
  libsdl2-dev
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri mesa-utils
  libglm-dev
  libbullet-dev
  libbox2d-dev
  libspng-dev zlib1g-dev
  libstb-dev
  libsqlite3-dev
  libcurl4-openssl-dev
  libpugixml-dev
  libtomlplusplus-dev
  libspdlog-dev
  libcli11-dev
  libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
)

# The browser build and its tests (./test.sh --web, scripts/build-web.sh): Emscripten, the
# tools the dependencies' sources need (dpkg-dev for apt-get source, tcl for SQLite's one-file
# build), Node.js with npm for the test driver, and Chromium to play it in.
if [ "${1:-}" = "--web" ]; then
  PACKAGES+=(emscripten dpkg-dev tcl nodejs chromium)
  command -v npm > /dev/null || PACKAGES+=(npm)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

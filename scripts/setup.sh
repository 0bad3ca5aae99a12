#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds. Sourced by ./run and ./test.
set -euo pipefail

VELTRAX_PACKAGES=(
  cmake g++ pkg-config make
  qt6-base-dev libqt6opengl6-dev
  librtlsdr-dev librtlsdr0
  libjpeg62-turbo-dev libgl-dev libglu1-mesa-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth libx11-dev libxtst-dev
  fonts-wine fonts-ocr-a fonts-liberation2   # the windows' fonts, or fonts of the same metrics
  python3 perl iproute2   # the end-to-end tests: their checkers, the feed reader, ss
  clang-format            # the test script's format check
)

veltrax_install_packages() {
  local missing=()
  for p in "${VELTRAX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# veltrax_build DIR [cmake options...]
#   Everything, warnings as errors unless the options say otherwise (the tests).
#   With VELTRAX_TARGETS set (names separated by blanks) only those targets.
veltrax_build() {
  local dir=$1; shift
  cmake -S "$VELTRAX_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRAX_WERROR=ON "$@" >/dev/null
  local targets=()
  for t in ${VELTRAX_TARGETS:-}; do targets+=(--target "$t"); done
  cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
}

# veltrax_check_format: fails, naming the lines, when a source file differs
# from the checked-in .clang-format.
veltrax_check_format() {
  (cd "$VELTRAX_ROOT" &&
     find src tests bench sim \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 |
       xargs -0 clang-format --dry-run -Werror)
}

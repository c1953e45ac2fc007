#!/usr/bin/env bash
# Installs the Debian packages Velora and Velresp need. This file is the one place the project
# names its packages:
#   tools/install-deps.sh run    what building and running the two programs need
#   tools/install-deps.sh test   that, plus what the tests, sanitizers, fuzzers and benchmarks need
#   tools/install-deps.sh list run|test   prints the packages of a set instead of installing them
set -euo pipefail

RUN_PACKAGES=(
  build-essential cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev libxkbcommon-dev libx11-dev
  libboost-dev libjpeg-dev
  fonts-dejavu-core
  # Tahoma with the Windows font's widths: the windows and the reports are laid out for it.
  fonts-wine
)

TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  clang libclang-rt-dev
  chromium chromium-driver
  poppler-utils
  wrk nginx-light curl
  xvfb
)

list=false
if [ "${1:-}" = list ]; then list=true; shift; fi

case "${1:-test}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

if $list; then printf '%s\n' "${PACKAGES[@]}"; exit 0; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

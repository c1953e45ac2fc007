#!/usr/bin/env bash
# Installs the Debian packages Velora and Velresp need. This file is the one place the project
# names its packages:
#   tools/install-deps.sh run    what building and running the two programs need
#   tools/install-deps.sh test   that, plus what the tests, sanitizers, fuzzers and benchmarks need
#   tools/install-deps.sh list run|test   prints the packages of a set instead of installing them
set -euo pipefail

RUN_PACKAGES=(
  build-essential cmake make ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
  libgl-dev libxkbcommon-dev libx11-dev
  libboost-dev libjpeg-dev
  fonts-dejavu-core
  # Tahoma with the Windows font's widths: the windows and the reports are laid out for it.
  fonts-wine
)

TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3
  clang libclang-rt-dev clang-format
  chromium chromium-driver
  poppler-utils
  wrk nginx-light curl
  xvfb
  # A window manager and the tools that read and move its windows, for the window position test.
  openbox xdotool x11-utils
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

# A fresh machine often runs its own updates at first. apt-get waits for the package database's
# lock by itself (DPkg::Lock::Timeout), but not for the lock of the package lists that update
# takes: while another package manager holds a lock, try again every 5 s. Five minutes in all,
# unless LOCK_WAIT_SECONDS says otherwise.
LOCK_WAIT_SECONDS="${LOCK_WAIT_SECONDS:-300}"
apt_get() {
  local errors deadline=$((SECONDS + LOCK_WAIT_SECONDS)) tries=$((LOCK_WAIT_SECONDS / 5)) rc
  errors="$(mktemp)"
  while :; do
    rc=0
    $SUDO env DEBIAN_FRONTEND=noninteractive \
      apt-get -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) "$@" 2>"$errors" || rc=$?
    cat "$errors" >&2
    if [ $rc -eq 0 ] || ! grep -q 'Could not get lock' "$errors"; then break; fi
    tries=$((tries - 1))
    if [ $tries -le 0 ] || [ $SECONDS -ge $deadline ]; then
      echo "Another package manager has held its lock for $LOCK_WAIT_SECONDS s; run this again when it has finished." >&2
      break
    fi
    echo "Another package manager is at work; waiting for it to finish..." >&2
    sleep 5
  done
  rm -f "$errors"
  return $rc
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Set-up and build entry point for a fresh Debian machine:
#   ./build.sh run    installs what building and running need, builds the two programs, starts Velora
#   ./build.sh test   installs what the tests need too, builds everything, and runs every test
# Any other word is passed to make (velresp, bench, test-main, test-asan, test-fuzz, clean).
set -euo pipefail
cd "$(dirname "$0")"
target="${1:-run}"
case "$target" in
  run | velresp) bash tools/install-deps.sh run ;;
  *) bash tools/install-deps.sh test ;;
esac
exec make "$target" "${@:2}"

#!/usr/bin/env bash
# Set-up and build entry point for a fresh Debian machine:
#   ./build.sh run    installs what is missing, builds, and starts Velora
#   ./build.sh test   installs what is missing, builds, and runs every test
# Any other word is passed to make (velresp, bench, test-main, test-asan, test-fuzz, clean).
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install-deps.sh
exec make "${@:-run}"

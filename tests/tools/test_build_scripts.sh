#!/usr/bin/env bash
# Checks that `./build.sh run` installs and builds only what building and running need.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

run_list="$(bash "$root/tools/install-deps.sh" list run)"
test_list="$(bash "$root/tools/install-deps.sh" list test)"
for p in chromium chromium-driver nginx-light wrk clang libgtest-dev libbenchmark-dev xvfb; do
  grep -qx "$p" <<< "$run_list" && fail "the run set installs the test package $p"
  grep -qx "$p" <<< "$test_list" || fail "the test set misses $p"
done
for p in qt6-base-dev libboost-dev libjpeg-dev fonts-wine; do
  grep -qx "$p" <<< "$run_list" || fail "the run set misses $p"
done

plan="$(cd "$root" && make -n run)"
grep -q 'install-deps.sh run' <<< "$plan" || fail "run does not install the run set"
grep -q 'install-deps.sh test' <<< "$plan" && fail "run installs the test set"
grep -q 'VELORA_TESTS=OFF' <<< "$plan" || fail "run configures the tests"
grep -q -- '--target velora velresp' <<< "$plan" || fail "run builds more than the two programs"
echo "build scripts: ok"

#!/usr/bin/env bash
# Checks that `./build.sh run` installs and builds only what building and running need, that the
# package installer waits while another package manager holds its lock, and, given the paths of
# the two programs, that each started without a display says it needs a desktop session.
#   test_build_scripts.sh [velora velresp]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

run_list="$(bash "$root/tools/install-deps.sh" list run)"
test_list="$(bash "$root/tools/install-deps.sh" list test)"
for p in chromium chromium-driver nginx-light wrk clang clang-format libgtest-dev libbenchmark-dev xvfb; do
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

test_plan="$(cd "$root" && make -n test-main test-asan)"
[ "$(grep -c 'VELORA_WERROR=ON' <<< "$test_plan")" -eq 2 ] || fail "a test build lets warnings pass"
grep -q 'check-format.sh' <<< "$test_plan" || fail "the tests do not check the sources' layout"

# The layout check on a copy of its style: a file laid out otherwise fails it, by name.
scratch="$(mktemp -d)"
mkdir -p "$scratch/tools" "$scratch/platform"
cp "$root/tools/check-format.sh" "$scratch/tools/"
cp "$root/.clang-format" "$scratch/"
printf 'int laidOut(int a)\n{\n    return a + 1;\n}\n' > "$scratch/platform/good.cpp"
out="$(bash "$scratch/tools/check-format.sh" 2>&1)" || fail "a tree laid out by its style fails the check: $out"
printf 'int  notLaidOut( int a ){return a+1;}\n' > "$scratch/platform/bad.cpp"
out="$(bash "$scratch/tools/check-format.sh" 2>&1)" && fail "a file laid out otherwise passed the check"
grep -q 'platform/bad.cpp' <<< "$out" || fail "the check does not name the file laid out otherwise: $out"
grep -q 'good.cpp' <<< "$out" && fail "the check names a file laid out by its style: $out"
rm -rf "$scratch"

# The fuzzer runner: every fuzzer runs, a failing one fails the run with its report shown, and a
# build without fuzzers is no pass.
fuzzbuild="$(mktemp -d)"
mkdir -p "$fuzzbuild/bin"
for n in a b c; do
  printf '#!/bin/sh\necho "fuzzed %s"; touch "%s/ran-%s"\n' "$n" "$fuzzbuild" "$n" > "$fuzzbuild/bin/fuzz_$n"
done
printf '#!/bin/sh\necho "==1==ERROR: AddressSanitizer: crash in d"\nexit 1\n' > "$fuzzbuild/bin/fuzz_d"
chmod +x "$fuzzbuild/bin/"*
out="$(bash "$root/tools/run-fuzzers.sh" "$fuzzbuild" 1 2 2>&1)" && fail "a crashing fuzzer passed the run"
grep -q 'crash in d' <<< "$out" || fail "the crashing fuzzer's report is not shown: $out"
for n in a b c; do [ -e "$fuzzbuild/ran-$n" ] || fail "fuzz_$n did not run"; done
rm "$fuzzbuild/bin/fuzz_d"
bash "$root/tools/run-fuzzers.sh" "$fuzzbuild" 1 2 > /dev/null 2>&1 || fail "fuzzers that pass failed the run"
rm "$fuzzbuild/bin/"*
bash "$root/tools/run-fuzzers.sh" "$fuzzbuild" 1 > /dev/null 2>&1 && fail "a build without fuzzers passed"
rm -rf "$fuzzbuild"

# The installer against a stand-in apt-get whose first calls find the lock held, as on a fresh
# machine that runs its own updates; nothing counts as installed, sudo and sleep do nothing.
fake="$(mktemp -d)"
trap 'rm -rf "$fake"' EXIT
cat > "$fake/apt-get" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >> "$FAKE_DIR/calls"
calls=$(wc -l < "$FAKE_DIR/calls")
if [ "$calls" -le "$LOCKED_CALLS" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (unattended-upgr)" >&2
  exit 100
fi
[ "$OTHER_FAILURE" = yes ] && { echo "E: Unable to locate package fonts-wine" >&2; exit 100; }
exit 0
FAKE
printf '#!/bin/sh\nexit 1\n' > "$fake/dpkg-query"
printf '#!/bin/sh\nexit 0\n' > "$fake/sleep"
printf '#!/bin/sh\nexec "$@"\n' > "$fake/sudo"
chmod +x "$fake"/*
run_installer() { # locked calls, other failure; prints the installer's output, returns its status
  rm -f "$fake/calls"
  FAKE_DIR="$fake" LOCKED_CALLS="$1" OTHER_FAILURE="$2" PATH="$fake:$PATH" bash "$root/tools/install-deps.sh" run 2>&1
}
calls() { wc -l < "$fake/calls"; }

out="$(run_installer 2 no)" || fail "the installer gave up while the lock was held for a moment: $out"
[ "$(calls)" -eq 4 ] || fail "update should be tried three times and install once, not $(calls) calls"
grep -q 'waiting' <<< "$out" || fail "the installer does not say that it waits: $out"
grep -v -q 'DPkg::Lock::Timeout=' "$fake/calls" && fail "apt-get is called without a lock timeout"
grep -q 'install -y' "$fake/calls" || fail "nothing was installed after the wait"

out="$(LOCK_WAIT_SECONDS=20 run_installer 1000 no)" && fail "the installer succeeded although the lock was never free"
grep -q 'held its lock for 20 s' <<< "$out" || fail "the installer does not say why it gave up: $out"
[ "$(calls)" -eq 4 ] || fail "the installer tried $(calls) times in 20 s, every 5 s"

out="$(run_installer 0 yes)" && fail "the installer hid a failure"
[ "$(calls)" -eq 1 ] || fail "a failure other than the lock was tried again ($(calls) calls)"

# The programs started with no display and no platform named: a plain message, no abort.
for program in "$@"; do
  name="$(basename "$program")"
  status=0
  out="$(env -i "$program" 2>&1)" || status=$?
  [ $status -ne 0 ] || fail "$name started without a display"
  [ $status -lt 128 ] || fail "$name died of signal $((status - 128)) without a display: $out"
  grep -q 'needs a desktop session' <<< "$out" || fail "$name does not say it needs a desktop: $out"
  grep -q "xvfb-run -a $program" <<< "$out" || fail "$name does not say how to run it under xvfb-run: $out"
done
echo "build scripts: ok"

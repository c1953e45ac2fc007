#!/usr/bin/env bash
# Runs every built fuzzer for a short while from its seed corpus; any crash fails the run.
#   run-fuzzers.sh BUILD-DIR [SECONDS] [JOBS]
# As many fuzzers run side by side as there are processors (or JOBS): each is one process on one
# processor, so each still gets its SECONDS of fuzzing; their reports are printed in name order.
set -euo pipefail
build="$1"; seconds="${2:-20}"; jobs="${3:-$(nproc)}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_one() { # fuzzer path; leaves <name>.log and <name>.status in $work
  local fz="$1" name corpus seeds status=0
  name="$(basename "$fz")"
  corpus="$work/$name.corpus"
  mkdir "$corpus"
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  "$fz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 "$corpus" \
    > "$work/$name.log" 2>&1 || status=$?
  echo "$status" > "$work/$name.status"
  rm -rf "$corpus"
}

names=()
for fz in "$build"/bin/fuzz_*; do
  [ -x "$fz" ] || continue
  names+=("$(basename "$fz")")
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$fz" &
done
wait

status=0
for name in "${names[@]}"; do
  echo "== $name for ${seconds}s"
  if [ "$(cat "$work/$name.status" 2>/dev/null || echo 1)" != 0 ]; then
    tail -n 60 "$work/$name.log"; status=1
  else
    tail -n 2 "$work/$name.log"
  fi
done
[ ${#names[@]} -gt 0 ] || { echo "no fuzzer in $build/bin" >&2; status=1; }
exit $status

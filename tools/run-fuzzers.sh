#!/usr/bin/env bash
# Runs every built fuzzer for a short while from its seed corpus; any crash fails the run.
set -euo pipefail
build="$1"; seconds="${2:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
status=0
for fz in "$build"/bin/fuzz_*; do
  [ -x "$fz" ] || continue
  name="$(basename "$fz")"
  corpus="$(mktemp -d)"
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "== $name for ${seconds}s"
  if ! "$fz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 "$corpus" > "$corpus.log" 2>&1; then
    tail -n 60 "$corpus.log"; status=1
  else
    tail -n 2 "$corpus.log"
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $status

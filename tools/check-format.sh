#!/usr/bin/env bash
# Fails when a C++ source of the project is not laid out as .clang-format says, naming each file.
# Lay a file out with `clang-format -i FILE`; the whole tree with `tools/check-format.sh --fix`.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing: run tools/install-deps.sh test" >&2
  exit 2
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  while IFS= read -r -d '' f; do files+=("$f"); done < <(git ls-files -z -- '*.cpp' '*.h' '*.c')
else
  while IFS= read -r -d '' f; do files+=("$f"); done < <(
    find analysis app authoring bench frame fuzz graphics platform resources responses server tests \
      -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 2>/dev/null)
fi

if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format -i
  exit 0
fi

# Batches run side by side, each writing what clang-format says into a file of its own so that
# their lines never mix. Without --Werror, clang-format answers 0 for a file it would change and
# fails only when it cannot read a file or the style: that stops the check rather than passing it.
reports="$(mktemp -d)"
trap 'rm -rf "$reports"' EXIT
if ! printf '%s\0' "${files[@]}" |
  xargs -0 -n 40 -P "$(nproc)" sh -c 'clang-format --dry-run "$@" 2>"$(mktemp -p "$0")"' "$reports"; then
  grep -hv 'code should be clang-formatted' "$reports"/* | head -20 >&2
  echo "clang-format could not check the sources." >&2
  exit 2
fi
unformatted=()
while IFS= read -r f; do unformatted+=("$f"); done < <(
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' "$reports"/* | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not laid out as .clang-format says (clang-format -i FILE, or tools/check-format.sh --fix):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "Every C++ source (${#files[@]}) is laid out as .clang-format says."

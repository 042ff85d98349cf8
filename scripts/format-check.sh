#!/usr/bin/env bash
# Fails when a C++ source does not follow .clang-format; lists the files that do not.
#   scripts/format-check.sh          check every source
#   scripts/format-check.sh --fix    rewrite them in place instead
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "format-check: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
mapfile -d '' files < <(find engine game app tests bench tools \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 32 clang-format -i
  exit 0
fi
# One short line per file that differs, so that the parallel runs cannot mix their output.
bad=$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$jobs" -n 16 sh -c \
    'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' format-check |
  sort)
if [ -n "$bad" ]; then
  echo "format-check: $(echo "$bad" | wc -l) of ${#files[@]} files do not follow .clang-format (make format fixes them):" >&2
  echo "$bad" | sed 's/^/  /' >&2
  exit 1
fi
echo "format-check: ${#files[@]} files follow .clang-format"

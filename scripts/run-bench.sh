#!/usr/bin/env bash
# Runs every benchmark of a build: the tables go to stdout, each benchmark's log to
# build/bench/<name>.log, and its results to build/bench/<name>.json. Fails when a benchmark
# fails or reports that it could not run (for example no GL window for bench_gl_frame).
#   scripts/run-bench.sh BUILD_DIR [benchmark flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
out=build/bench
mkdir -p "$out"
shopt -s nullglob
benches=("$dir"/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
  echo "run-bench: no benchmarks in $dir" >&2
  exit 1
fi
# The GL benchmark opens its own window: offscreen unless the caller chose a video driver.
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
failed=()
for b in "${benches[@]}"; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  name=$(basename "$b")
  echo "== $name"
  rm -f "$out/$name.json"
  rc=0
  "$b" --benchmark_out="$out/$name.json" --benchmark_out_format=json "$@" 2>"$out/$name.log" || rc=$?
  if [ "$rc" -ne 0 ]; then
    tail -20 "$out/$name.log" >&2
    echo "run-bench: $name exited with $rc (log: $out/$name.log)" >&2
    failed+=("$name")
  elif grep -q '"error_occurred": true' "$out/$name.json" 2>/dev/null; then
    msg=$(grep -o '"error_message": "[^"]*"' "$out/$name.json" | head -1 | sed 's/"error_message": //')
    echo "run-bench: $name could not run: $msg (log: $out/$name.log)" >&2
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "run-bench: ${#failed[@]} benchmark(s) failed: ${failed[*]}" >&2
  exit 1
fi
echo "run-bench: every benchmark ran; logs and results in $out/"

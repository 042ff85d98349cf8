#!/usr/bin/env bash
# A short run of every fuzz target built by `make fuzz`: each gets FUZZ_SECONDS (default 10) from
# its seed corpus (tools/fuzz/corpus/<target>, when there is one) and fails on the first crash.
#   scripts/run-fuzz.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/fuzz}
seconds=${FUZZ_SECONDS:-10}
shopt -s nullglob
targets=("$dir"/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzz: no fuzz targets in $dir (make fuzz builds them)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/artifacts"
failed=()
for t in "${targets[@]}"; do
  [ -x "$t" ] && [ -f "$t" ] || continue
  name=$(basename "$t")
  mkdir -p "$work/$name"
  seeds=()
  [ -d "tools/fuzz/corpus/$name" ] && seeds=("tools/fuzz/corpus/$name")
  # New inputs go to the scratch folder only; the seed corpus is read, never written.
  if "$t" -max_total_time="$seconds" -artifact_prefix="$work/artifacts/$name-" "$work/$name" "${seeds[@]}" \
       >"$work/$name.log" 2>&1; then
    echo "run-fuzz: $name: $(grep -o 'Done [0-9]* runs' "$work/$name.log" | tail -1 || echo done) in ${seconds}s"
  else
    mkdir -p build/fuzz-failures
    cp "$work/$name.log" build/fuzz-failures/ 2>/dev/null || true
    cp "$work/artifacts/$name"-* build/fuzz-failures/ 2>/dev/null || true
    tail -40 "$work/$name.log" >&2
    echo "run-fuzz: $name FAILED (log and inputs in build/fuzz-failures/)" >&2
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "run-fuzz: ${#failed[@]} target(s) failed: ${failed[*]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# Runs each fuzz target of a build for the seconds given, one after the other,
# on a copy of its seed corpus in the build folder: what a run learns stays
# there, and the tree's corpus never grows. Fails when any target finds an
# input that crashes it; the input is kept under <build>/fuzz/findings/.
set -euo pipefail
build=$(cd "${1:-build-fuzz}" && pwd)
seconds=${2:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# Each target has a seed corpus of its own name.
targets=()
for seeds in "$source_dir"/fuzz/corpus/*/; do
  targets+=("$(basename "$seeds")")
done

failed=()
for target in "${targets[@]}"; do
  corpus=$build/fuzz/corpus/$target
  findings=$build/fuzz/findings/$target
  log=$build/fuzz/$target.log
  mkdir -p "$corpus" "$findings"
  cp -r "$source_dir/fuzz/corpus/$target/." "$corpus/"
  echo "== $target: $seconds s"
  # -timeout: an input that takes this long is a hang, kept like a crash.
  status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
  grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$log" | tail -n 1 || true
  grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)' "$log" || true
  if [[ $status -ne 0 ]]; then
    echo "$target found a crash (exit $status); its output:" >&2
    grep -v -E '^#[0-9]+' "$log" | tail -n 60 >&2
    ls -l "$findings" >&2
    failed+=("$target")
  fi
done
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Crashes found by: ${failed[*]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# The benchmarks themselves; run-benchmarks.sh gives them their session.
set -euo pipefail
build=$1
bench=$build/bench
stage=$build/stage
export LOCALAPPDATA=$(mktemp -d)

peak_kib() { # command...: the peak resident memory of one run, in KiB
  /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}
median_of() { # count command...: the median peak memory of several runs
  local n=$1; shift
  for _ in $(seq "$n"); do peak_kib "$@"; done | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

echo "== Start-up: the program against a bare Qt window"
cd "$stage"
hyperfine --warmup 3 --runs 30 --export-json "$build/bench-startup.json" \
  -n bare "$bench/bench_bare_window" -n velunio "$bench/bench_startup" >/dev/null
python3 - "$build/bench-startup.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
b, v = r["bare"]["median"], r["velunio"]["median"]
print(f"median wall time: bare {b*1000:.1f} ms, velunio {v*1000:.1f} ms, ratio {v/b:.2f}")
PY
bare_kib=$(median_of 9 "$bench/bench_bare_window")
velunio_kib=$(median_of 9 "$bench/bench_startup")
echo "peak memory: bare $((bare_kib / 1024)) MiB, velunio $((velunio_kib / 1024)) MiB, difference $(((velunio_kib - bare_kib) / 1024)) MiB"

echo "== Interface language switch on the shown window (goal: median at most 16 ms)"
"$bench/bench_language_switch"

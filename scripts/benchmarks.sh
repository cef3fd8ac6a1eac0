#!/usr/bin/env bash
# The benchmarks themselves; run-benchmarks.sh gives them their session.
set -euo pipefail
# They store and then clear the marketplace key.
"$(dirname "$0")/require-private-keyring.sh"
build=$1
shift
# The sections to run (startup, language, requests, large, files, long, cli,
# documents); all by default. BENCH_BASELINE, when set, names an earlier
# build whose documents figures are measured in turn with this one's;
# BENCH_ROUNDS (3) and BENCH_JOBS ("1 4 8") set the documents' rounds.
sections=${*:-startup language requests large files long cli documents}
wants() { [[ " $sections " == *" $1 "* ]]; }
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

startup() { # label: start-up against the bare window, in the current state
  echo "== Start-up $1: the program against a bare Qt window (goal: at most 1.5 x, 20 MiB more)"
  # The two programs take turns, so that a change in the machine's load
  # during the run weighs on both alike.
  python3 - "$bench/bench_bare_window" "$bench/bench_startup" <<'PY'
import statistics, subprocess, sys, time
bare, velunio = sys.argv[1], sys.argv[2]
times = {bare: [], velunio: []}
for turn in range(43):
    for program in (bare, velunio):
        start = time.perf_counter()
        subprocess.run([program], check=True, stdout=subprocess.DEVNULL)
        if turn >= 3:  # warm-up turns are not counted
            times[program].append(time.perf_counter() - start)
b, v = statistics.median(times[bare]), statistics.median(times[velunio])
print(f"median wall time over {len(times[bare])} turns: bare {b*1000:.1f} ms, velunio {v*1000:.1f} ms, ratio {v/b:.2f}")
PY
  local bare_kib velunio_kib
  bare_kib=$(median_of 9 "$bench/bench_bare_window")
  velunio_kib=$(median_of 9 "$bench/bench_startup")
  echo "peak memory: bare $((bare_kib / 1024)) MiB, velunio $((velunio_kib / 1024)) MiB, difference $(((velunio_kib - bare_kib) / 1024)) MiB"
}

cd "$stage"
if wants startup; then
startup "with no preferences"
mkdir -p "$LOCALAPPDATA/Velunio"
printf '[DEFAULT]\ninterfacelanguage = ENG\nwritingmode = linked\nsourcelanguage = FRE\ntargetlanguage = TAR\n\n' \
  >"$LOCALAPPDATA/Velunio/trad.config"
printf 'bench-marketplace-key' | secret-tool store --label=Velunio service Velunio username RapidapiKey
startup "with a preferences file and a stored key"
rm -rf "$LOCALAPPDATA/Velunio"
secret-tool clear service Velunio username RapidapiKey
fi

if wants language; then
echo "== Interface language switch on the shown window (goal: median at most 16 ms)"
"$bench/bench_language_switch"
fi

# The request and text-file benchmarks share a folder, the test CA and the
# bench server; all of it goes when the script ends.
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d -t velunio-bench.XXXXXX)
server_pids=()
finish() {
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

text_bytes=$((10 * 1024 * 1024))
"$source_dir/tests/support/make-test-certs.sh" "$work/certs"
ca=$work/certs/ca.pem
# The bench server's certificate, from the test CA, signs with P-256 as many
# services do: signing with the tests' RSA key would be most of the server's
# work, the same for every client, and would hide the clients' differences.
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -sha256 -subj /CN=127.0.0.1 \
  -keyout "$work/certs/bench.key" -out "$work/certs/bench.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
  >"$work/certs/bench.ext"
openssl x509 -req -in "$work/certs/bench.csr" -CA "$ca" -CAkey "$work/certs/ca.key" -CAcreateserial \
  -days 2 -sha256 -extfile "$work/certs/bench.ext" -out "$work/certs/bench.pem" 2>/dev/null
python3 "$source_dir/bench/make_texts.py" "$work" "$text_bytes"
mkdir -p "$work/forms"

start_server() { # tickets [delay_ms]: starts a bench server and sets server_url to its address
  local name=$work/server-$1-${2:-0}
  "$bench/bench_server" "$work/certs/bench.pem" "$work/certs/bench.key" "$work/small.txt" \
    "$work/corsican.txt" "$work/forms" "$@" >"$name.out" 2>"$name.err" &
  server_pids+=($!)
  for _ in $(seq 100); do grep -q '^PORT' "$name.out" && break; sleep 0.05; done
  grep -q '^PORT' "$name.out" || { echo "the bench server did not start:" >&2; cat "$name.err" >&2; exit 1; }
  server_url=https://127.0.0.1:$(awk '/^PORT/ {print $2}' "$name.out")
}
server_stats() { # base URL: the server's figures since the last call, as JSON
  curl -sS --cacert "$ca" "$1/stats"
}

start_server 2
url=$server_url
export VELUNIO_CA_BUNDLE=$ca

if wants requests; then
echo "== Translation requests: 200 in a row, each on its own connection, against a local server"
# A server that sends nothing after the handshake (no TLS 1.3 session
# tickets) shows how a client's small writes wait for acknowledgements.
start_server 0
quiet_url=$server_url
# The clients take turns within each round, and each ratio compares the runs
# of one round: this machine's speed drifts by more than the differences
# measured, and a drift then weighs on both sides of a ratio alike.
rounds=${REQUEST_ROUNDS:-9}
server_stats "$url" >/dev/null
for round in $(seq "$rounds"); do
  VELUNIO_RAPIDAPI_URL=$url/small "$bench/bench_translate" overhead 200 "$work/small.txt" >>"$work/velunio.jsonl"
  server_stats "$url" >>"$work/velunio-server.jsonl"; echo >>"$work/velunio-server.jsonl"
  "$bench/bench_curl_loop" "$url/small" "$ca" "$work/forms/small.form" "$work/small.txt" 200 >>"$work/libcurl.jsonl"
  server_stats "$url" >>"$work/libcurl-server.jsonl"; echo >>"$work/libcurl-server.jsonl"
  VELUNIO_RAPIDAPI_URL=$url/small "$bench/bench_translate" transfer 200 "$work/small.txt" >>"$work/transfer.jsonl"
  server_stats "$url" >>"$work/transfer-server.jsonl"; echo >>"$work/transfer-server.jsonl"
  /usr/bin/python3 "$source_dir/bench/requests_loop.py" "$url/small" "$ca" "$work/forms/small.form" \
    "$work/small.txt" 200 >>"$work/requests.jsonl"
  server_stats "$url" >>"$work/requests-server.jsonl"; echo >>"$work/requests-server.jsonl"
  VELUNIO_RAPIDAPI_URL=$quiet_url/small "$bench/bench_translate" overhead 200 "$work/small.txt" >>"$work/quiet-velunio.jsonl"
  "$bench/bench_curl_loop" "$quiet_url/small" "$ca" "$work/forms/small.form" "$work/small.txt" 200 >>"$work/quiet-libcurl.jsonl"
done
python3 - "$work" <<'PY'
import json, statistics, sys
work = sys.argv[1]
def runs(name):
    return [json.loads(line) for line in open(f"{work}/{name}.jsonl") if line.strip()]
def med(rows, key):
    return statistics.median(row[key] for row in rows)
def ratios(a, b):  # round by round
    return sorted(x["total_s"] / y["total_s"] for x, y in zip(a, b))
def spread(values):
    return f"median {statistics.median(values):.2f}, rounds {min(values):.2f} to {max(values):.2f}"
v, c, r = runs("velunio"), runs("libcurl"), runs("requests")
tv, tc, tr = med(v, "total_s"), med(c, "total_s"), med(r, "total_s")
print(f"median of {len(v)} rounds, wall time for 200 requests:")
print(f"  velunio handler   {tv:.3f} s ({med(v, 'median_ms'):.2f} ms per request, click to text shown)")
print(f"  libcurl (floor)   {tc:.3f} s ({med(c, 'median_ms'):.2f} ms per request)")
print(f"  python3-requests  {tr:.3f} s ({med(r, 'median_ms'):.2f} ms per request)")
t = runs("transfer")
print(f"  velunio transfer  {med(t, 'total_s'):.3f} s ({med(t, 'median_ms'):.2f} ms per request, "
      f"the same requests from the window with nothing shown)")
verdict = lambda ok: "met" if ok else "MISSED"
vc, vr, rc = ratios(v, c), ratios(v, r), ratios(r, c)
print(f"velunio / libcurl  {spread(vc)} (goal: at most 1.3) {verdict(statistics.median(vc) <= 1.3)}")
print(f"velunio / requests {spread(vr)}; requests / libcurl {statistics.median(rc):.2f}")
print(f"velunio transfer / libcurl {spread(ratios(t, c))}")
areas = sorted(x["total_s"] / (y["total_s"] + x["areas_total_s"]) for x, y in zip(v, c))
print(f"the two areas alone, the same 200 texts: {med(v, 'areas_total_s'):.3f} s "
      f"({med(v, 'areas_median_ms'):.2f} ms each, source taken out, reply put in and shown); "
      f"velunio / (libcurl + the areas alone) {spread(areas)}")
server = {}
for name in ("velunio", "transfer", "libcurl", "requests"):
    rows = runs(name + "-server")
    server[name] = sum(row["cpu_seconds"] for row in rows) / sum(row["requests"] for row in rows)
    protocols = set().union(*(row["protocols"] for row in rows))
    server[name + " tls"] = ", ".join(sorted(protocols))
print("server: processor time per request " +
      ", ".join(f"{server[n] * 1000:.2f} ms for {n}" for n in ("velunio", "transfer", "libcurl", "requests")) +
      f" (libcurl's whole request: {med(c, 'median_ms'):.2f} ms); TLS: " +
      "; ".join(f"{n} {server[n + ' tls']}" for n in ('velunio', 'libcurl', 'requests')))
qv, qc = runs("quiet-velunio"), runs("quiet-libcurl")
q = ratios(qv, qc)
print(f"against a server that sends no session tickets: velunio {med(qv, 'median_ms'):.2f} ms, "
      f"libcurl {med(qc, 'median_ms'):.2f} ms per request (medians); "
      f"200 requests: velunio {med(qv, 'total_s'):.3f} s, libcurl {med(qc, 'total_s'):.3f} s")
print(f"velunio / libcurl without tickets {spread(q)} (goal: at most 1.3) "
      f"{verdict(statistics.median(q) <= 1.3)}")
PY

fi

if wants large; then
echo "== Large text: a 10 MiB source and a 10 MiB reply, from the click to the text shown"
for run in 1 2 3 4 5; do
  VELUNIO_RAPIDAPI_URL=$url/large "$bench/bench_translate" large "$work/french.txt" "$work/corsican.txt" >>"$work/large.jsonl"
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$work/curl-peak" curl -sS --fail --data-binary @"$work/forms/large.form" \
    -H 'Content-Type: application/x-www-form-urlencoded' -H 'X-Rapidapi-Key;' -H 'Connection: close' \
    --cacert "$ca" -o "$work/curl-reply" "$url/large"
  end=$EPOCHREALTIME
  cmp -s "$work/curl-reply" "$work/corsican.txt" || { echo "curl did not get the reply" >&2; exit 1; }
  echo "{\"wall_ms\": $(python3 -c "print(($end - $start) * 1000)"), \"peak_kib\": $(cat "$work/curl-peak")}" >>"$work/large-curl.jsonl"
done
server_stats "$url" >"$work/large-server.json"
python3 - "$work" "$text_bytes" <<'PY'
import json, statistics, sys
work, size = sys.argv[1], int(sys.argv[2]) / 1024 / 1024
rows = lambda name: [json.loads(line) for line in open(f"{work}/{name}.jsonl") if line.strip()]
med = lambda rs, key: statistics.median(r[key] for r in rs)
v, c = rows("large"), rows("large-curl")
wall, floor, areas = med(v, "wall_ms"), med(c, "wall_ms"), med(v, "areas_ms")
above_idle = statistics.median(r["peak_mib"] - r["idle_mib"] for r in v)
above_bare = statistics.median(r["peak_mib"] - r["bare_mib"] for r in v)
verdict = lambda ok: "met" if ok else "MISSED"
server = json.load(open(f"{work}/large-server.json"))
print(f"median of {len(v)} runs each, a new process each time:")
print(f"  velunio handler           {wall:.0f} ms")
print(f"  curl --data-binary        {floor:.0f} ms (the whole process, reply written to a file)")
print(f"  the two areas alone       {areas:.0f} ms (source taken out, reply put in and shown)")
print(f"velunio / (curl + the areas alone) {wall / (floor + areas):.2f} (goal: at most 1.3) "
      f"{verdict(wall <= 1.3 * (floor + areas))}; velunio / curl {wall / floor:.2f}")
print(f"peak memory: {above_idle:.1f} MiB above the window at rest holding the source "
      f"= {above_idle / size:.1f} x the text (goal: at most 6 x) {verdict(above_idle <= 6 * size)}; "
      f"{above_bare:.1f} MiB = {above_bare / size:.1f} x above the window before the source; "
      f"velunio's peak {med(v, 'peak_mib'):.0f} MiB, curl's {med(c, 'peak_kib') / 1024:.0f} MiB")
print(f"server: {server['cpu_seconds'] / server['requests'] * 1000:.0f} ms processor time per request")
print(f"this machine: memory never touched before takes {med(v, 'fresh_ms_per_mib'):.2f} ms per MiB "
      f"to write, {med(v, 'rewrite_ms_per_mib'):.2f} ms per MiB once touched")
PY

fi

if wants files; then
echo "== Text files: Load to source and Save translation, 10 MiB, dialogs answered"
mkdir -p "$work/saved"
"$bench/bench_text_files" "$work/french.txt" "$work/corsican.txt" "$work/saved" 5 >"$work/files.json"
python3 - "$work/files.json" <<'PY'
import json, sys
f = json.load(open(sys.argv[1]))
verdict = lambda ok: "met" if ok else "MISSED"
print(f"medians of {f['rounds']} rounds:")
print(f"  Load: {f['load_ms']:.0f} ms from the click to the text shown "
      f"({f['load_after_accept_ms']:.0f} ms after the dialog's acceptance); "
      f"floor, setPlainText of the same text: {f['load_floor_ms']:.0f} ms")
print(f"  Load / floor {f['load_ms'] / f['load_floor_ms']:.2f} (goal: at most 1.3) "
      f"{verdict(f['load_ms'] <= 1.3 * f['load_floor_ms'])}; after acceptance "
      f"{f['load_after_accept_ms'] / f['load_floor_ms']:.2f}; the run's first Load, which makes "
      f"the dialog, {f['first_load_ms']:.0f} ms against the first floor's "
      f"{f['first_load_floor_ms']:.0f} ms = {f['first_load_ms'] / f['first_load_floor_ms']:.2f}")
print(f"  Save: {f['save_ms']:.0f} ms from the click to the file written "
      f"({f['save_after_accept_ms']:.0f} ms after the dialog's acceptance); "
      f"floor, the area's text taken out, encoded, written and made durable with fdatasync(): "
      f"{f['safe_save_floor_ms']:.1f} ms")
print(f"  Save after acceptance / floor {f['save_after_accept_ms'] / f['safe_save_floor_ms']:.2f} "
      f"(goal: at most 1.3) {verdict(f['save_after_accept_ms'] <= 1.3 * f['safe_save_floor_ms'])}; "
      f"one plain write() of the bytes alone takes {f['save_floor_ms']:.1f} ms, "
      f"made durable {f['synced_write_ms']:.1f} ms")
print(f"  peak memory above the start: Load {f['load_peak_mib']:.1f} MiB "
      f"(floor {f['load_floor_peak_mib']:.1f}), Save {f['save_peak_mib']:.1f} MiB "
      f"(floor {f['save_floor_peak_mib']:.1f})")
print(f"this machine: memory never touched before takes {f['fresh_ms_per_mib']:.2f} ms per MiB "
      f"to write, {f['rewrite_ms_per_mib']:.2f} ms per MiB once touched")
PY
fi

if wants long; then
echo "== Long lines: texts hard to lay out, shown as a reply and as a loaded file, against the same characters in lines of 80"
"$bench/bench_long_lines" "$work" 3 >"$work/long.jsonl"
python3 - "$work/long.jsonl" <<'PY'
import json, sys
verdict = lambda ok: "met" if ok else "MISSED"
# The texts the goal names; the others are shown for comparison.
goal = ("letters, no space, 4 MiB", "a million combining marks", "bidi controls, 1.2 M characters")
print("medians of 3 rounds, from the text's bytes to it shown; the event loop's longest hold meanwhile:")
for row in map(json.loads, open(sys.argv[1])):
    ratio = row["ms"] / row["lines_ms"]
    mark = f" (goal: at most 3) {verdict(ratio <= 3)}" if row["text"] in goal else ""
    hold = max(row["longest_hold_ms"], row["lines_longest_hold_ms"])
    print(f"  {row['text']:32} as a {row['as']:5} {row['ms']:7.0f} ms, in lines {row['lines_ms']:7.0f} ms, "
          f"ratio {ratio:.2f}{mark}; longest hold {hold:.0f} ms (goal: at most 1000) {verdict(hold <= 1000)}")
PY
fi

if wants cli; then
echo "== Command line: tk-translate --translate over 200 short files in one run, with no display"
mkdir -p "$work/cli/in" "$work/cli/out"
# Each file its own text: a run sends a text that comes twice only once.
for i in $(seq -w 1 200); do
  printf 'Le village s’étend au pied de la montagne (%s).' "$i" >"$work/cli/in/lecon-$i.txt"
done
for round in 1 2 3; do
  for target in stdout folder; do
    rm -f "$work/cli/out/"*
    if [[ $target == stdout ]]; then out=(); else out=(--output-dir "$work/cli/out"); fi
    start=$EPOCHREALTIME
    env -u DISPLAY -u WAYLAND_DISPLAY VELUNIO_RAPIDAPI_URL=$url/small \
      "$stage/tk-translate" --translate "${out[@]}" "$work/cli/in/"*.txt >"$work/cli/stdout"
    end=$EPOCHREALTIME
    [[ $(stat -c %s "$work/cli/stdout") -eq $((200 * $(stat -c %s "$work/small.txt"))) || $target == folder ]] ||
      { echo "the command line did not write 200 translations" >&2; exit 1; }
    echo "{\"target\": \"$target\", \"total_s\": $(python3 -c "print($end - $start)")}" >>"$work/cli.jsonl"
  done
  [[ $(ls "$work/cli/out" | wc -l) -eq 200 ]] || { echo "the command line did not write 200 files" >&2; exit 1; }
  # The same requests, form for form: the server kept the command line's.
  start=$EPOCHREALTIME
  "$bench/bench_curl_loop" "$url/small" "$ca" "$work/forms/small.form" "$work/small.txt" 200 >>"$work/cli-curl.jsonl"
  end=$EPOCHREALTIME
  echo "{\"process_s\": $(python3 -c "print($end - $start)")}" >>"$work/cli-curl-process.jsonl"
done
python3 - "$work" "${doc_jobs[@]}" <<'PY'
import json, statistics, sys
work, all_jobs = sys.argv[1], [int(jobs) for jobs in sys.argv[2:]]
rows = lambda name: [json.loads(line) for line in open(f"{work}/{name}.jsonl") if line.strip()]
cli = rows("cli")
out = statistics.median(r["total_s"] for r in cli if r["target"] == "stdout")
folder = statistics.median(r["total_s"] for r in cli if r["target"] == "folder")
loop = statistics.median(r["total_s"] for r in rows("cli-curl"))
process = statistics.median(r["process_s"] for r in rows("cli-curl-process"))
verdict = lambda ok: "met" if ok else "MISSED"
print(f"median of 3 rounds, 200 files, 200 requests each on its own connection:")
print(f"  tk-translate --translate, to standard output   {out:.3f} s (the whole process)")
print(f"  tk-translate --translate --output-dir           {folder:.3f} s (200 files saved safely)")
print(f"  libcurl loop                                    {loop:.3f} s (its loop; {process:.3f} s the whole process)")
print(f"standard output / libcurl loop {out / loop:.2f} (goal: at most 1.3) {verdict(out <= 1.3 * loop)}; "
      f"--output-dir / libcurl loop {folder / loop:.2f}")
PY
echo "== Command line start-up with no display, against the window's start-up"
python3 - "$stage/tk-translate" "$bench/bench_startup" "$work/cli/missing.txt" <<'PY'
import os, statistics, subprocess, sys, time
program, window, missing = sys.argv[1:]
quiet = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
runs = {
    "command line, direct route (no key asked)":
        ([program, "--translate", "--route", "direct", "--target", "CIS", missing], quiet, 3),
    "command line, marketplace (key asked of the store)":
        ([program, "--translate", missing], quiet, 3),
    "window (bench_startup)": ([window], os.environ, 0),
}
times = {name: [] for name in runs}
for turn in range(33):
    for name, (command, environment, status) in runs.items():
        start = time.perf_counter()
        result = subprocess.run(command, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != status:
            sys.exit(f"{name}: exit {result.returncode}, expected {status}")
        if turn >= 3:
            times[name].append(time.perf_counter() - start)
window_ms = statistics.median(times["window (bench_startup)"]) * 1000
for name, values in times.items():
    ms = statistics.median(values) * 1000
    print(f"  {name:52} {ms:6.1f} ms ({ms / window_ms:.2f} x the window)")
PY
fi

if wants documents; then
echo "== Documents: a .po of 2,000 entries, 1,500 distinct texts, against a server that answers each after 20 ms"
start_server 2 20
slow_url=$server_url
mkdir -p "$work/po/out"
export VELUNIO_API_CLIENT_KEY='#BENCH-318'
PYTHONPATH=$source_dir/bench python3 "$source_dir/bench/make_catalogue.py" "$work/po" 2000 1500 "$VELUNIO_API_CLIENT_KEY"
timed() { # build jobs (0: the libcurl loop) command...: its wall and processor time and peak memory, as JSON
  local build=$1 jobs=$2; shift 2
  /usr/bin/time -o "$work/po-time" -f '%e %U %S %M' "$@" 2>"$work/po-run.err" >/dev/null ||
    { echo "the run failed:" >&2; cat "$work/po-run.err" >&2; exit 1; }
  read -r wall user system peak <"$work/po-time"
  echo "{\"build\": \"$build\", \"jobs\": $jobs, \"wall_s\": $wall, \"cpu_s\": $(python3 -c "print($user + $system)"), \"peak_kib\": $peak}"
}
# BENCH_BASELINE names another build (an earlier one's folder), whose
# program takes its turn beside this one's, for the two to be compared.
builds=(this)
[[ -n ${BENCH_BASELINE:-} ]] && builds+=(baseline)
program_of() { [[ $1 == this ]] && echo "$stage/tk-translate" || echo "$BENCH_BASELINE/stage/tk-translate"; }
server_stats "$slow_url" >/dev/null
# The client and the loop take turns within each round, as above.
# BENCH_ROUNDS and BENCH_JOBS narrow or widen the rounds, as a comparison
# of two builds may need more of them.
doc_jobs=(${BENCH_JOBS:-1 4 8})
for round in $(seq "${BENCH_ROUNDS:-3}"); do
  for jobs in "${doc_jobs[@]}"; do
    for build in "${builds[@]}"; do
      rm -f "$work/po/out/co.po"
      timed "$build" "$jobs" env -u DISPLAY -u WAYLAND_DISPLAY VELUNIO_API_URL=$slow_url/small "$(program_of "$build")" \
        --translate --route direct --target CIS --jobs "$jobs" --yes --output-dir "$work/po/out" "$work/po/fr.po" \
        >>"$work/po.jsonl"
      [[ $(grep -c '^msgstr "U paese' "$work/po/out/co.po") -eq 2000 ]] ||
        { echo "the .po run did not translate 2,000 entries" >&2; exit 1; }
      server_stats "$slow_url" >>"$work/po-server.jsonl"; echo >>"$work/po-server.jsonl"
    done
  done
  timed loop 0 "$bench/bench_curl_loop" "$slow_url/small" "$ca" "$work/po/forms.txt" "$work/small.txt" 1500 \
    >>"$work/po.jsonl"
  server_stats "$slow_url" >>"$work/po-server.jsonl"; echo >>"$work/po-server.jsonl"
done
unset VELUNIO_API_CLIENT_KEY
python3 - "$work" "${doc_jobs[@]}" <<'PY'
import json, statistics, sys
work, all_jobs = sys.argv[1], [int(jobs) for jobs in sys.argv[2:]]
rows = lambda name: [json.loads(line) for line in open(f"{work}/{name}.jsonl") if line.strip()]
runs, server = rows("po"), rows("po-server")
verdict = lambda ok: "met" if ok else "MISSED"
texts, delay = 1500, 0.020
med = lambda jobs, key, build="this": statistics.median(
    r[key] for r in runs if r["jobs"] == jobs and r["build"] in (build, "loop"))
loop_wall = med(0, "wall_s")
loop_cpu = med(0, "cpu_s") / (texts + 5)  # with its 5 warm-up requests
print(f"median of {len([r for r in runs if r['jobs'] == 0])} rounds, each a new process; the libcurl loop, one request after the other: "
      f"{loop_wall:.2f} s, {loop_cpu * 1000:.2f} ms of processor time per request, "
      f"peak memory {med(0, 'peak_kib') / 1024:.1f} MiB")
for jobs in all_jobs:
    wall, cpu = med(jobs, "wall_s"), med(jobs, "cpu_s") / texts
    peaks = [s["peak_in_flight"] for s, r in zip(server, runs)
             if r["jobs"] == jobs and r["build"] == "this"]
    goal = 1.25 * texts * delay / jobs
    # Each request costs the loop more than the server's 20 ms (the TLS set-up
    # of its own connection): N of them side by side at best take 1/N of it.
    line = (f"  --jobs {jobs}: {wall:.2f} s (goal: at most {goal:.2f} s) {verdict(wall <= goal)}; "
            f"{wall / (loop_wall / jobs):.2f} x the loop's time / {jobs}; "
            f"{loop_wall / wall:.2f} x faster than the loop")
    if jobs == 4:
        line += f" (goal: at least 3.5) {verdict(loop_wall / wall >= 3.5)}"
    print(line)
    print(f"      {cpu * 1000:.2f} ms of processor time per text, the whole process = "
          f"{cpu / loop_cpu:.2f} x the loop's per request (goal: at most 1.3) "
          f"{verdict(cpu <= 1.3 * loop_cpu)}; peak memory {med(jobs, 'peak_kib') / 1024:.1f} MiB; "
          f"at most {max(peaks)} requests in flight at the server")
if any(r["build"] == "baseline" for r in runs):
    print("against the baseline build, run in turn with it (goal: within 5%):")
    for jobs in all_jobs:
        ratios = {build: (med(jobs, "wall_s", build) / (loop_wall / jobs),
                          med(jobs, "cpu_s", build) / texts / loop_cpu)
                  for build in ("this", "baseline")}
        (wall, cpu), (base_wall, base_cpu) = ratios["this"], ratios["baseline"]
        print(f"  --jobs {jobs}: x the loop's time / {jobs} {wall:.3f} against {base_wall:.3f} "
              f"({wall / base_wall - 1:+.1%}); processor time per text x the loop's "
              f"{cpu:.3f} against {base_cpu:.3f} ({cpu / base_cpu - 1:+.1%}) "
              f"{verdict(abs(wall / base_wall - 1) <= 0.05 and abs(cpu / base_cpu - 1) <= 0.05)}")
peak = [med(jobs, "peak_kib") / 1024 for jobs in all_jobs]
print(f"peak memory from --jobs {all_jobs[0]} to {all_jobs[-1]}: {peak[-1] - peak[0]:+.1f} MiB "
      f"(goal: a few MiB at most) {verdict(peak[-1] - peak[0] <= 4)}")
PY
fi

#!/usr/bin/env bash
# Runs the benchmark programs inside a session of their own and prints their
# figures. Never part of the tests.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
exec "$(dirname "$0")/session.sh" "$(dirname "$0")/benchmarks.sh" "$build" "$@"

#!/usr/bin/env bash
# Runs every test through CTest, inside a session of their own.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
shift || true
exec "$(dirname "$0")/session.sh" ctest --test-dir "$build" --output-on-failure --timeout 600 "$@"

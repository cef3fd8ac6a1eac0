#!/usr/bin/env bash
# Whatever stores, replaces or clears the marketplace key runs only inside the
# throw-away keyring of scripts/session.sh, never against the user's own: this
# refuses, with exit status 1, anywhere else; given a command, it then runs it.
set -euo pipefail
# A desktop's keyring lives in the user's runtime folder, not in one made
# under the temporary folder for this session.
temp=$(realpath -m "${TMPDIR:-/tmp}")
runtime=${XDG_RUNTIME_DIR:+$(realpath -m "$XDG_RUNTIME_DIR")}
if [[ -z $runtime || $runtime != "$temp"/* || ! -e $runtime/keyring/control ]]; then
  echo "$(basename "$0"): not in the private keyring of scripts/session.sh; refusing to touch yours" >&2
  exit 1
fi
if (($# > 0)); then exec "$@"; fi

#!/usr/bin/env bash
# Inside a D-Bus session: starts gnome-keyring-daemon's Secret Service with a
# fresh login keyring, unlocked, then runs the command given. The keyring's
# password only guards this throw-away keyring; given empty, the daemon makes
# no login keyring and every store waits on a prompt that never comes.
set -euo pipefail
eval "$(printf 'velunio-test-keyring' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
exec "$@"

#!/usr/bin/env bash
# Inside a D-Bus session: starts gnome-keyring-daemon's Secret Service with an
# unlocked login keyring (empty password), then runs the command given.
set -euo pipefail
eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets)"
export GNOME_KEYRING_CONTROL
"$@"
status=$?
exit $status
